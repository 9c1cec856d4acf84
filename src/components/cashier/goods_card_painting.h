#pragma once
// Drawing pieces the two goods tiles share: the rounded card, the red cart badge, the price bar
// with its time-span mark, the sold-out stamp and the placeholder icon.
#include "controller/cashier/goods_tile_look.h"
#include <QRectF>

class QPainter;

namespace GoodsCardPainting {
double radius();
void card(QPainter& p, const QRectF& r, const QColor& fill);
void badge(QPainter& p, const QRectF& tile, const QString& text);
// The bar along the bottom of rect: colour, time-span mark, price, promotion mark.
void priceBar(QPainter& p, const QRectF& bar, const GoodsTileLook& look, bool roundBottom);
void soldOut(QPainter& p, const QRectF& tile);
void placeholderIcon(QPainter& p, const QRectF& area, const QColor& color);
QString elided(const QFont& f, const QString& text, double width);
} // namespace GoodsCardPainting
