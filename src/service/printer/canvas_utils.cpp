/*
 * Collects a ticket's pieces from top to bottom and paints them in one go at the end. Each
 * paragraph, row or picture is placed at the current height m_height, which then moves down by the
 * space it took; a rule leaves the height alone. Painting waits for end(), because the picture's
 * height is not known before. The words of paragraphs and rows gather beside the pieces and leave
 * with the picture as its text. end() adds the bottom margin to the same running height, so it
 * comes last.
 */
#include "service/printer/canvas_utils.h"
#include "common/decimal.h"
#include <QFont>
#include <QPainter>
#include <QTextLayout>
#include <stdexcept>

struct CanvasUtils::Item {
    std::unique_ptr<QTextLayout> layout; // a paragraph, or
    double lineY = -1;                   // a rule at this height
    double stroke = 0;
    QImage picture;                      // or a picture in this rectangle
    QRectF box;
};

namespace {
Qt::Alignment qtAlign(CanvasAlign a)
{
    switch (a) {
    case CanvasAlign::left:
        return Qt::AlignLeft;
    case CanvasAlign::right:
        return Qt::AlignRight;
    case CanvasAlign::center:
        break;
    }
    return Qt::AlignHCenter;
}

QFont ticketFont(int pixelSize)
{
    QFont f(CanvasUtils::fontFamily());
    // Qt refuses a pixel size of zero or less, so 1 is the floor.
    f.setPixelSize(std::max(1, pixelSize));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}
} // namespace

CanvasColumn::CanvasColumn(QString t, CanvasAlign align, int w, std::optional<int> size)
    : text(std::move(t)), textAlign(align), width(w), fontSize(size)
{
    if (w < 1 || w > 12)
        throw std::invalid_argument("Column width must be between 1..12");
}

QString CanvasUtils::fontFamily() { return QStringLiteral("Noto Sans CJK SC"); }

CanvasUtils::CanvasUtils(double width, int fontSize) : m_width(width), m_fontSize(fontSize) { m_height += topMargin; }

CanvasUtils::~CanvasUtils() = default;

double CanvasUtils::layoutParagraph(const QString& text, int fontSize, CanvasAlign align, double x, double width)
{
    QString t = text;
    // QTextLayout does not break at a newline character; the line separator forces the break
    // inside the one layout.
    t.replace(u'\n', QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(t, ticketFont(fontSize));
    QTextOption option(qtAlign(align));
    // A word longer than the line, such as a long order number, is broken inside instead of
    // running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    double y = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    // The paragraph is placed at m_height, but the height stays put and the caller gets the
    // paragraph's own height. row() needs this to start all its cells at the same top.
    layout->setPosition(QPointF(x, m_height));
    auto item = std::make_unique<Item>();
    item->layout = std::move(layout);
    m_items.push_back(std::move(item));
    return y;
}

void CanvasUtils::text(const QString& text, std::optional<int> fontSize, CanvasAlign align)
{
    const double h = layoutParagraph(text, fontSize.value_or(m_fontSize), align, 0, m_width);
    m_height += lineGap + h;
    m_lines << text;
}

void CanvasUtils::row(const std::vector<CanvasColumn>& columns)
{
    int total = 0;
    for (const auto& c : columns)
        total += c.width;
    if (total != 12)
        throw std::invalid_argument("Total columns width must be equal to 12");
    // One twelfth, cut (not rounded) to two decimals: 48 for 576, 32 for 384, 46.66 for 560.
    const double unit = Money::truncate(Money::div(m_width, 12, 6), 2);
    double x = 0;
    double tallest = 0;
    for (const auto& c : columns) {
        // With a unit of 48, widths 3, 3 and 6 give cells at x 0, 144 and 288, the last 288 wide.
        const double w = unit * c.width;
        tallest = std::max(tallest, layoutParagraph(c.text, c.fontSize.value_or(m_fontSize), c.textAlign, x, w));
        x += w;
    }
    m_height += lineGap + tallest;
    QStringList cells;
    for (const auto& c : columns)
        cells << c.text;
    m_lines << cells.join(u'\t');
}

void CanvasUtils::image(const QImage& picture, double width)
{
    // A picture without pixels adds neither an item nor height; this also keeps the division by
    // its width below from meeting zero.
    if (picture.isNull() || picture.width() < 1)
        return;
    // The canvas width is the limit: on 576, a 400 x 200 picture asked for at 700 becomes 576 x
    // 288, and at 200 it becomes 200 x 100 starting at x 188.
    const double w = std::min(width, m_width);
    const double h = w * picture.height() / picture.width();
    auto item = std::make_unique<Item>();
    item->picture = picture;
    item->box = QRectF((m_width - w) / 2, m_height, w, h);
    m_items.push_back(std::move(item));
    m_height += h + lineGap;
}

void CanvasUtils::drawLine(double strokeWidth)
{
    auto item = std::make_unique<Item>();
    item->lineY = m_height;
    item->stroke = strokeWidth;
    m_items.push_back(std::move(item));
}

QImage CanvasUtils::end()
{
    m_height += bottomMargin;
    QImage image(int(m_width), std::max(1, int(m_height)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    for (const auto& item : m_items) {
        // The kind of an item follows from what is filled in: a layout, else a picture, else a
        // rule.
        if (item->layout) {
            item->layout->draw(&p, QPointF(0, 0));
        } else if (!item->picture.isNull()) {
            p.drawImage(item->box, item->picture);
        } else {
            QPen pen(Qt::black, item->stroke);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.drawLine(QPointF(0, item->lineY), QPointF(m_width, item->lineY));
            // Text is drawn with the painter's pen, so the rule's pen must not stay set for the
            // next item.
            p.setPen(Qt::black);
        }
    }
    p.end();
    image.setText(QStringLiteral("lines"), m_lines.join(u'\n'));
    return image;
}
