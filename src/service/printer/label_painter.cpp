/*
 * Turns a ticket line or a goods item into a set of finished texts, then draws a template's
 * components with them. The LabelValues factories do the formatting up front, so painting needs no
 * print context and picks each text by the component's type string. render fills a white image of
 * the clamped paper size and runs paint over it, while another caller can run paint on a painter
 * of its own. A component whose text is empty leaves no mark, which is how values that do not
 * apply drop out. Nothing here clips, so a component may run past the paper's edge.
 */
#include "service/printer/label_painter.h"
#include "model/goods_info_entity.h"
#include "model/kitchen_print_entity.h"
#include "service/core/logger_service.h"
#include "service/printer/canvas_utils.h"
#include "service/printer/code128.h"
#include "service/printer/print_context.h"
#include "utils/utils.h"
#include <QFont>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <stdexcept>

namespace {
// The spec comes first, then the recipes in stored order: spec "L" with one Milk and two Sugar
// gives "L,Milk,Sugar*2". A recipe without a name still takes its place in the list.
QString skuText(const std::optional<QString>& spec, const std::optional<std::vector<GoodsCartRecipe>>& recipes)
{
    QStringList parts;
    if (spec && !spec->isEmpty())
        parts << *spec;
    if (recipes)
        for (const auto& r : *recipes)
            parts << (r.number == 1 ? r.name.value_or(QString()) : r.name.value_or(QString()) + u'*' + QString::number(r.number));
    return parts.join(u',');
}

Qt::Alignment alignOf(const QString& a)
{
    if (a == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (a == QLatin1String("right"))
        return Qt::AlignRight;
    // An unknown or empty alignment falls back to left.
    return Qt::AlignLeft;
}

// Lays the text out line by line from the component's top-left corner and goes on downwards for as
// many lines as it needs; the component sets no height limit.
void drawText(QPainter& p, const LabelPrintComponentsEntity& c, const QString& text)
{
    QFont f(CanvasUtils::fontFamily());
    const double size = 26.0 * c.size;
    // Qt needs a pixel size above 0, hence the floor of 1. Only the font is rounded: size 0.7
    // gives an 18 pixel font but a line step of 18.2.
    f.setPixelSize(std::max(1, int(std::lround(size))));
    QTextLayout layout(text, f);
    QTextOption option(alignOf(c.align));
    // Breaks between words where it can and inside a word where it must, so a long run without
    // spaces still wraps.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double y = 0;
    layout.beginLayout();
    // createLine works only between beginLayout and endLayout, and returns an invalid line once
    // the text is used up. At size 1.5 the lines start at 0, 39 and 78.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, c.width));
        line.setPosition(QPointF(0, y));
        y += size; // one font size per line
    }
    layout.endLayout();
    p.setPen(QColor::fromRgba(LabelPainter::kInk));
    // The line positions are relative to the layout, so the component's corner is added here.
    layout.draw(&p, QPointF(double(c.x), double(c.y)));
}
} // namespace

QString LabelValues::textOf(const LabelPrintComponentsEntity& c) const
{
    const QString& t = c.type;
    if (t == QLatin1String("orderNo"))
        return orderNo;
    if (t == QLatin1String("goodsName"))
        return goodsName;
    if (t == QLatin1String("goodsPrice"))
        return goodsPrice;
    if (t == QLatin1String("goodsMemberPrice"))
        return goodsMemberPrice;
    if (t == QLatin1String("goodsNumber"))
        return goodsNumber;
    if (t == QLatin1String("goodsUnit"))
        return goodsUnit;
    if (t == QLatin1String("goodsSku"))
        return goodsSku;
    if (t == QLatin1String("orderTime"))
        return orderTime;
    // Fixed text comes from the template itself: the component's name is what gets printed.
    if (t == QLatin1String("text"))
        return c.name;
    return QString();
}

LabelValues LabelValues::kitchen(const PrintContext& ctx, const KitchenPrintEntity& ticket, const GoodsCartEntity& line, int portion,
                                 int total)
{
    // ctx.date would put the printing time in place of a missing one, so the label is refused
    // before it can show a wrong time.
    if (!ticket.createdAt)
        throw std::invalid_argument("the ticket has no time");
    LabelValues v;
    v.orderNo = u'#' + ticket.serialNo;
    v.goodsName = line.name;
    v.goodsPrice = ctx.currency + ctx.money(line.salePrice);
    // Without a member price the text stays empty and paint skips the component; a price tag shows
    // zero instead.
    v.goodsMemberPrice = line.memberPrice ? ctx.money(*line.memberPrice) : QString();
    // Portion 3 of 5 gives "3/5"; with total 0 the line's own number is shown.
    v.goodsNumber = total > 0 ? Utils::endInteger(portion) + u'/' + Utils::endInteger(total) : Utils::endInteger(line.number);
    v.goodsUnit = line.unitName;
    v.goodsSku = skuText(line.skuValue, line.recipe);
    v.orderTime = ctx.date(ticket.createdAt, QStringLiteral("MM-dd HH:mm"));
    v.barcode = line.barCode.value_or(QString());
    return v;
}

// The order number, goods number and order time stay empty, so a template that holds them prints
// nothing there.
LabelValues LabelValues::priceTag(const PrintContext& ctx, const GoodsInfoEntity& goods)
{
    // front() on an empty list is undefined, so this check must come first.
    if (goods.skuList.empty())
        throw std::invalid_argument("the goods has no SKU");
    const auto& sku = goods.skuList.front();
    LabelValues v;
    v.goodsName = goods.name;
    v.goodsPrice = ctx.money(sku.salePrice.value_or(0));
    v.goodsMemberPrice = ctx.money(sku.memberPrice.value_or(0));
    v.goodsUnit = priceTagUnit(goods);
    v.goodsSku = sku.specSnap.value_or(QString());
    v.barcode = sku.barCode.value_or(QString());
    return v;
}

QString LabelValues::priceTagUnit(const GoodsInfoEntity& goods)
{
    // An empty unit name counts as missing, just like an absent one.
    const QString own = goods.skuList.empty() ? QString() : goods.skuList.front().skuUnitName.value_or(QString());
    return own.isEmpty() ? goods.unitName : own;
}

// Does not throw on a missing time as kitchen does: the sample then shows the context's present
// moment.
LabelValues LabelValues::preview(const PrintContext& ctx, const KitchenPrintEntity& sample, const GoodsCartEntity& line, QString barcode)
{
    LabelValues v;
    v.orderNo = u'#' + sample.serialNo;
    v.goodsName = line.name;
    v.goodsPrice = ctx.money(line.salePrice);
    v.goodsMemberPrice = ctx.money(line.memberPrice.value_or(66.66));
    v.goodsNumber = Utils::endInteger(line.number);
    v.goodsUnit = line.unitName.isEmpty() ? QStringLiteral("kg") : line.unitName;
    v.goodsSku = skuText(line.skuValue, line.recipe);
    v.orderTime = ctx.date(sample.createdAt, QStringLiteral("MM-dd HH:mm"));
    v.barcode = std::move(barcode);
    return v;
}

LabelPainter::LabelPainter(std::vector<LabelPrintComponentsEntity> content, LabelValues values, int barcodeHeight)
    : m_content(std::move(content)), m_values(std::move(values)), m_barcodeHeight(barcodeHeight)
{
}

void LabelPainter::paint(QPainter& p) const
{
    // Paired with restore at the end, so the caller's pen and render hints come back unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& c : m_content) {
        if (c.type == QLatin1String("line")) {
            // The component's size is the pen's thickness, centred on y: size 4 at y 10 covers 8
            // to 12.
            QPen pen(QColor::fromRgba(kInk), c.size);
            p.setPen(pen);
            p.drawLine(QPointF(double(c.x), double(c.y)), QPointF(double(c.x) + c.width, double(c.y)));
            continue;
        }
        if (c.type == QLatin1String("barcode")) {
            // No wider than the largest paper: a bad width from elsewhere makes no huge picture.
            const int width = int(std::clamp(c.width, 0.0, double(kMaxWidthMm * 8)));
            const QImage code = Code128::render(m_values.barcode, width, m_barcodeHeight);
            // A code that cannot be drawn costs only this component; the rest of the label still
            // prints.
            if (code.isNull())
                LoggerService::log(QStringLiteral("label bar code \"%1\" left out: it cannot be drawn %2 dots wide as Code 128")
                                       .arg(m_values.barcode)
                                       .arg(width));
            else
                p.drawImage(QPointF(double(c.x), double(c.y)), code);
            continue;
        }
        const QString text = m_values.textOf(c);
        if (!text.isEmpty())
            drawText(p, c, text);
    }
    p.restore();
}

bool LabelPainter::sizeInRange(qint64 widthMm, qint64 heightMm)
{
    return widthMm >= kMinWidthMm && widthMm <= kMaxWidthMm && heightMm >= kMinHeightMm && heightMm <= kMaxHeightMm;
}

bool LabelPainter::gapInRange(qint64 gapMm) { return gapMm >= kMinGapMm && gapMm <= kMaxGapMm; }

LabelPrintTemplateConfigEntity LabelPainter::clamped(LabelPrintTemplateConfigEntity tpl)
{
    tpl.width = std::clamp<qint64>(tpl.width, kMinWidthMm, kMaxWidthMm);
    tpl.height = std::clamp<qint64>(tpl.height, kMinHeightMm, kMaxHeightMm);
    tpl.interValue = std::clamp<qint64>(tpl.interValue, kMinGapMm, kMaxGapMm);
    return tpl;
}

QSize LabelPainter::paperSize(const LabelPrintTemplateConfigEntity& tpl, int unitsPerMm)
{
    // Clamped while still 64 bits wide, so a huge stored number cannot wrap when narrowed to int.
    // A 40 x 30 mm label at 8 units becomes 320 x 240.
    const qint64 w = std::clamp<qint64>(tpl.width, kMinWidthMm, kMaxWidthMm);
    const qint64 h = std::clamp<qint64>(tpl.height, kMinHeightMm, kMaxHeightMm);
    return {int(w) * unitsPerMm, int(h) * unitsPerMm};
}

QImage LabelPainter::render(const LabelPrintTemplateConfigEntity& tpl, const LabelValues& values)
{
    QImage img(paperSize(tpl, 8), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the translucent ink needs a ground to blend with:
    // over white it comes out as grey 34.
    img.fill(Qt::white);
    QPainter p(&img);
    LabelPainter(tpl.content, values).paint(p);
    // Painting has to finish before the image is handed back, as p is still in scope at the
    // return.
    p.end();
    return img;
}
