/*
 * Paints the parts of a goods tile straight onto the caller's painter, with sizes taken from the
 * screen scale or from the rectangle given. The badge is measured and drawn with the same font, so
 * its rectangle can be asked for without painting. The price bar is laid out from left to right,
 * each piece starting where the one before it ended. The painter's pen and font are left changed
 * by the text drawing.
 */
#include "components/cashier/goods_card_painting.h"
#include "common/text_bound.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/image_error_picture.h"
#include "utils/utils.h"
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace GoodsCardPainting {

double radius() { return Scale::w(8); }

void card(QPainter& p, const QRectF& r, const QColor& fill)
{
    QPainterPath path;
    path.addRoundedRect(r, radius(), radius());
    p.fillPath(path, fill);
}

namespace {
QFont badgeFont() { return MyThemeData::font(Scale::sp(20), 700, QStringLiteral("DIN")); }
} // namespace

QRectF badgeRect(const QRectF& tile, const QString& text)
{
    if (text.isEmpty())
        return QRectF();
    const double h = Scale::w(36);
    // The width never falls below the height, so a short text gets a circle and a longer one a
    // pill: at scale 1 a text 10 wide gives 36, one 30 wide gives 46.
    const double w = qMax(h, QFontMetricsF(badgeFont()).horizontalAdvance(text) + Scale::w(16));
    // The badge sticks out 4 units to the right and above the tile, so a caller that repaints or
    // clips must allow for that.
    return QRectF(tile.right() - w + Scale::w(4), tile.top() - Scale::w(4), w, h);
}

void badge(QPainter& p, const QRectF& tile, const QString& text)
{
    if (text.isEmpty())
        return;
    const QFont f = badgeFont();
    const QRectF b = badgeRect(tile, text);
    const double h = b.height();
    QPainterPath path;
    path.addRoundedRect(b, h / 2, h / 2);
    p.fillPath(path, QColor(0xFFE53935));
    p.setPen(Qt::white);
    p.setFont(f);
    p.drawText(b, Qt::AlignCenter, text);
}

void priceBar(QPainter& p, const QRectF& bar, const GoodsTileLook& look, bool roundBottom)
{
    if (roundBottom) {
        p.save();
        QPainterPath clip;
        // The clip starts one radius above the bar, which puts its upper curves outside the filled
        // area and rounds only the bottom corners. With radius 8, a bar starting at y 160 gets a
        // clip from y 152.
        clip.addRoundedRect(bar.adjusted(0, -radius(), 0, 0), radius(), radius());
        p.setClipPath(clip, Qt::IntersectClip);
        p.fillRect(bar, look.barColor);
        p.restore();
    } else {
        p.fillRect(bar, look.barColor);
    }
    double x = bar.left() + Scale::w(10);
    const double icon = bar.height() * 0.6;
    if (look.timeSpanMark) {
        const QPixmap pm = Utils::cashFontIcon(0xE6FA, Qt::white, icon);
        p.drawPixmap(QRectF(x, bar.center().y() - icon / 2, icon, icon), pm, QRectF(pm.rect()));
        // Moves the start of the price, and with it the promotion mark, past the icon.
        x += icon + Scale::w(6);
    }
    const QFont f = MyThemeData::font(Scale::sp(24), 700, QStringLiteral("DIN"));
    p.setFont(f);
    p.setPen(Qt::white);
    const double textW = QFontMetricsF(f).horizontalAdvance(look.priceText);
    p.drawText(QRectF(x, bar.top(), bar.right() - x, bar.height()), Qt::AlignVCenter | Qt::AlignLeft, look.priceText);
    if (look.promotionMark) {
        const int mh = int(bar.height() * 0.62);
        const QPixmap mark = promotionMark(mh);
        p.drawPixmap(QPointF(x + textW + Scale::w(8), bar.center().y() - mh / 2.0), mark);
    }
}

void soldOut(QPainter& p, const QRectF& room)
{
    // The smallest of three limits wins: at scale 1, a room of 200 by 150 allows 160, 160 and 150,
    // so the stamp is 150 wide.
    const int w = int(qMin(qMin(Scale::w(160), room.width() * 0.8), room.height()));
    if (w <= 0)
        return;
    const QPixmap pm = soldOutPicture(w);
    p.drawPixmap(QPointF(room.center().x() - w / 2.0, room.center().y() - w / 2.0), pm);
}

void placeholderIcon(QPainter& p, const QRectF& area, const QColor& color)
{
    // Half the shorter side keeps the icon square and inside the area whatever its shape.
    const double side = qMin(area.width(), area.height()) * 0.5;
    const QPixmap pm = Utils::cashFontIcon(0xE71F, color, side);
    p.drawPixmap(QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side), pm, QRectF(pm.rect()));
}

QString elided(const QFont& f, const QString& text, double width) { return QFontMetricsF(f).elidedText(TextBound::shown(text), Qt::ElideRight, width); }

} // namespace GoodsCardPainting
