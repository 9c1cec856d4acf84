#pragma once
// The picture tile of a goods grid: the goods' picture, its name on a dark bar, the price bar
// (time-span coloured, or the fixed bar of a goods under a sell-out limit), the cart badge and
// the sell-out overlay. Painted by the grid's delegate: a grid of thousands of goods draws its
// tiles, it makes no widget per goods.
#include "controller/cashier/goods_tile_look.h"
#include <QPixmap>
#include <QRect>

class QPainter;

class ImageGoodsCard {
public:
    struct Picture {
        QPixmap pixmap; // null while loading or when it failed
        bool loading = false;
        bool failed = false;
    };
    ImageGoodsCard(const GoodsInfoEntity& goods, const GoodsTileLook& look, Picture picture) : m_goods(goods), m_look(look), m_picture(std::move(picture)) {}
    void paint(QPainter& p, const QRect& r) const;

private:
    const GoodsInfoEntity& m_goods;
    const GoodsTileLook& m_look;
    Picture m_picture;
};
