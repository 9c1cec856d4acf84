#pragma once
// The new-goods form of "/goods/add": generated codes to start with, one SKU under the goods'
// own id, stored as "product"/"add".
#include "controller/goods/goods_form_controller.h"

class AddGoodsController : public GoodsFormController {
    Q_OBJECT
public:
    AddGoodsController();
    Mode mode() const override { return Mode::add; }

protected:
    GoodsInfoEntity buildGoods() const override;
    std::optional<GoodsInfoEntity> store(GoodsInfoEntity goods) override;
};
