#pragma once
// Drawing pieces the two goods tiles share: the rounded card, the red cart badge, the price bar
// with its time-span mark, the sold-out stamp and the placeholder icon.
#include "controller/cashier/goods_tile_look.h"
#include <QRectF>

class QPainter;

namespace GoodsCardPainting {
double radius();
void card(QPainter& p, const QRectF& r, const QColor& fill);
// The cart badge at the tile's top-right corner (a little beyond it); empty for no text.
QRectF badgeRect(const QRectF& tile, const QString& text);
void badge(QPainter& p, const QRectF& tile, const QString& text);
// The bar along the bottom of rect: colour, time-span mark, price, promotion mark.
void priceBar(QPainter& p, const QRectF& bar, const GoodsTileLook& look, bool roundBottom);
// The sold-out stamp in the middle of room (the part of the tile that holds no name or price),
// as large as room lets it be, up to 160 design units.
void soldOut(QPainter& p, const QRectF& room);
void placeholderIcon(QPainter& p, const QRectF& area, const QColor& color);
QString elided(const QFont& f, const QString& text, double width);
} // namespace GoodsCardPainting
