#include "components/cashier/image_goods_card.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_card_painting.h"
#include "components/shared/image_error_picture.h"
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace GoodsCardPainting;

// Goods and look are held by reference, so both must still be alive when this runs.
void ImageGoodsCard::paint(QPainter& p, const QRect& rect) const
{
    // Paired with restore() at the end, so the clip, pen and font set here do not reach the next
    // tile.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(rect);
    const double barH = Scale::w(44);
    const QFont nameFont = MyThemeData::font(Scale::sp(22), 400, QStringLiteral("AimamaPuHuiTi"));
    QPainterPath shape;
    shape.addRoundedRect(r, radius(), radius());
    p.setClipPath(shape);
    card(p, r, Qt::white);

    // The name bar stands above the price bar; the placeholder has no price bar.
    const double priceH = m_look.showPriceBar ? barH : 0;
    // The areas are stacked from the bottom up. On a tile 300 high with bars of 44, the price
    // starts at 256, the name at 212 and the picture gets 212; without a price bar the name starts
    // at 256.
    const QRectF priceRect(r.left(), r.bottom() - priceH, r.width(), priceH);
    const QRectF nameRect(r.left(), priceRect.top() - barH, r.width(), barH);
    const QRectF pictureArea(r.left(), r.top(), r.width(), nameRect.top() - r.top());

    if (m_look.layout == GoodsTileLook::Layout::placeholder) {
        placeholderIcon(p, pictureArea, QColor(0xFF9E9E9E));
    } else if (!m_picture.pixmap.isNull()) {
        if (m_look.layout == GoodsTileLook::Layout::plain) {
            // The picture is the tile's background, anchored at the top centre.
            const QSizeF s = QSizeF(m_picture.pixmap.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
            // A 400x200 picture on a 200x300 tile grows to 600x300 and starts at x = -200; the
            // clip cuts off both sides.
            p.drawPixmap(QRectF(r.center().x() - s.width() / 2, r.top(), s.width(), s.height()), m_picture.pixmap, QRectF(m_picture.pixmap.rect()));
        } else {
            p.drawPixmap(pictureArea, m_picture.pixmap, QRectF(m_picture.pixmap.rect()));
        }
    } else if (m_picture.failed || m_goods.coverImg.isEmpty()) {
        // A goods without a picture, or one under a sell-out limit whose picture failed, shows
        // the missing-picture drawing; a plain tile whose picture failed keeps its own colour.
        if (m_look.layout == GoodsTileLook::Layout::remainder || m_goods.coverImg.isEmpty())
            p.drawPixmap(pictureArea.toRect(), imageErrorPicture(pictureArea.size().toSize()));
        else
            p.fillRect(r, QColor(0xFFF5F5F5));
    } else if (m_picture.loading) {
        // If an address is set but the picture is neither loading nor failed, no branch runs and
        // the white card stays.
        p.fillRect(r, QColor(0xFFF5F5F5));
        const double ring = Scale::w(30);
        p.setPen(QPen(QColor(0xFF187EAD), Scale::w(3)));
        // Angles are in sixteenths of a degree and negative is clockwise: from twelve o'clock
        // round to nine.
        p.drawArc(QRectF(pictureArea.center().x() - ring / 2, pictureArea.center().y() - ring / 2, ring, ring), 90 * 16, -270 * 16);
    }

    if (m_look.overlay == GoodsTileLook::Overlay::remain) {
        p.fillRect(pictureArea, QColor(0, 0, 0, 110));
        p.setPen(Qt::white);
        p.setFont(MyThemeData::font(Scale::sp(24), 700));
        p.drawText(pictureArea.adjusted(Scale::w(10), 0, 0, -Scale::w(8)), Qt::AlignLeft | Qt::AlignBottom, m_look.remainText);
    }

    p.fillRect(nameRect, QColor(0, 0, 0, 150));
    p.setPen(Qt::white);
    p.setFont(nameFont);
    p.drawText(nameRect.adjusted(Scale::w(10), 0, -Scale::w(10), 0), Qt::AlignVCenter | Qt::AlignLeft,
               elided(nameFont, m_goods.name, nameRect.width() - Scale::w(20)));
    if (m_look.showPriceBar)
        priceBar(p, priceRect, m_look, false);
    if (m_look.overlay == GoodsTileLook::Overlay::soldOut)
        soldOut(p, pictureArea); // above the name and the price
    // The rounded clip would cut a badge that reaches over the tile's edge.
    p.setClipping(false);
    badge(p, r, m_look.badge);
    p.restore();
}
