#pragma once
// The text tile of a goods grid: the name on up to two lines, the promotion mark, the price bar,
// the cart badge and the sell-out overlay. Painted by the grid's delegate.
#include "controller/cashier/goods_tile_look.h"
#include <QRect>

class QPainter;

class TextGoodsCard {
public:
    TextGoodsCard(const GoodsInfoEntity& goods, const GoodsTileLook& look) : m_goods(goods), m_look(look) {}
    void paint(QPainter& p, const QRect& r) const;

private:
    const GoodsInfoEntity& m_goods;
    const GoodsTileLook& m_look;
};
