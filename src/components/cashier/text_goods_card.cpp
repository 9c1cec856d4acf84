/*
 * Draws one goods tile inside the given rectangle, in one of two layouts: an icon over a name bar,
 * or a name over a price bar with optional marks and overlays. Drawing order decides what covers
 * what, and the height at which the name ends is passed on to place the sold-out mark. The
 * painter's state is saved at the start and restored at the end, so the next tile starts with the
 * caller's settings.
 */
#include "components/cashier/text_goods_card.h"
#include "common/text_bound.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_card_painting.h"
#include "components/shared/image_error_picture.h"
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

using namespace GoodsCardPainting;

namespace {
// Up to two lines, the second cut with an ellipsis; the first ends at firstRight (where the cart
// badge begins). Returns where the text ends below.
double twoLines(QPainter& p, const QRectF& area, double firstRight, const QString& whole, const QFont& f)
{
    const QString text = TextBound::shown(whole);
    const QFontMetricsF fm(f);
    QTextLayout layout(text, f);
    layout.beginLayout();
    QStringList lines;
    int start = 0;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before textLength() is read, since it decides how many
        // characters the line takes. Only the first line is shortened for the badge.
        line.setLineWidth(i == 0 ? firstRight - area.left() : area.width());
        // The second line takes all the remaining text, not just what fits, so that elidedText()
        // has something to cut. With 30 characters and 10 on the first line, it gets the other 20.
        const int len = i == 1 ? int(text.size()) - start : line.textLength();
        lines << text.mid(start, len);
        start += line.textLength();
    }
    layout.endLayout();
    if (lines.size() == 2)
        lines[1] = fm.elidedText(lines[1], Qt::ElideRight, area.width());
    p.setFont(f);
    double y = area.top();
    for (const QString& l : lines) {
        p.drawText(QRectF(area.left(), y, area.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, l);
        y += fm.height() + Scale::w(2);
    }
    // Includes the small gap added after the last line.
    return y;
}
} // namespace

void TextGoodsCard::paint(QPainter& p, const QRect& rect) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect);
    QPainterPath shape;
    shape.addRoundedRect(r, radius(), radius());
    // Keeps the square-cornered fills below, such as the bars and the tint, within the rounded
    // shape.
    p.setClipPath(shape);
    card(p, r, Qt::white);
    const QFont nameFont = MyThemeData::font(Scale::sp(26), 500, QStringLiteral("AimamaPuHuiTi"));
    const double barH = Scale::w(44);
    const double pad = Scale::w(14);

    if (m_look.layout == GoodsTileLook::Layout::placeholder) {
        const QRectF nameBar(r.left(), r.bottom() - barH, r.width(), barH);
        placeholderIcon(p, QRectF(r.left(), r.top(), r.width(), nameBar.top() - r.top()), QColor(0xFF187EAD));
        p.fillRect(nameBar, QColor(0xFFF2F2F2));
        p.setPen(QColor(0xFF333333));
        p.setFont(nameFont);
        p.drawText(nameBar, Qt::AlignCenter, elided(nameFont, m_goods.name, nameBar.width() - 2 * pad));
    } else {
        const QRectF bar(r.left(), r.bottom() - barH, r.width(), barH);
        const QRectF above(r.left(), r.top(), r.width(), bar.top() - r.top());
        p.setPen(QColor(0xFF333333));
        const QRectF nameArea = above.adjusted(pad, pad, -pad, 0);
        // The badge stands over the top-right corner: the first line stops short of it.
        const QRectF badgeAt = badgeRect(r, m_look.badge);
        // A null badge rectangle means no badge and leaves the full width. The qMin keeps the line
        // inside the name area when the badge begins further right than the area ends.
        const double firstRight = badgeAt.isNull() ? nameArea.right() : qMin(nameArea.right(), badgeAt.left() - Scale::w(6));
        const double nameBottom = twoLines(p, nameArea, firstRight, m_goods.name, nameFont);
        if (m_look.promotionMark) {
            const int mh = int(Scale::w(26));
            p.drawPixmap(QPointF(above.left() + pad, above.bottom() - mh - Scale::w(8)), promotionMark(mh));
        }
        if (m_look.overlay == GoodsTileLook::Overlay::remain) {
            // Painted after the name and the promotion mark, so it tints them too; an alpha of 77
            // out of 255, about 30%, lets them show through. The price bar lies below this area
            // and stays untinted.
            p.fillRect(above, QColor(24, 126, 173, 77));
            p.setPen(QColor(0xFFBA5050));
            p.setFont(MyThemeData::font(Scale::sp(24), 700));
            p.drawText(above.adjusted(0, 0, -pad, -Scale::w(8)), Qt::AlignRight | Qt::AlignBottom, m_look.remainText);
        }
        priceBar(p, bar, m_look, false);
        // The area runs from the end of the name to the top of the price bar, so a one-line name
        // leaves more height for it than a two-line name.
        if (m_look.overlay == GoodsTileLook::Overlay::soldOut)
            soldOut(p, QRectF(r.left(), nameBottom, r.width(), bar.top() - nameBottom));
    }
    // The badge stands at the corner that the rounded clip would cut, so clipping is turned off
    // and the badge comes last. restore() then brings back the clip the caller had.
    p.setClipping(false);
    badge(p, r, m_look.badge);
    p.restore();
}
