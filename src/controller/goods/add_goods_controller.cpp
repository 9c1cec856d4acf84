/*
 * Starts a new-goods form with generated codes and turns it into a goods with a fresh id, which
 * GoodsChanges stores under the shop's id.
 */
#include "controller/goods/add_goods_controller.h"
#include "controller/goods/goods_changes.h"
#include "controller/goods/goods_codes.h"
#include "utils/utils.h"

AddGoodsController::AddGoodsController()
{
    state.barCode.set(GoodsCodes::timeBarCode());
    state.spuCode.set(GoodsCodes::spuCode());
}

GoodsInfoEntity AddGoodsController::buildGoods() const
{
    GoodsInfoEntity g = GoodsFormController::buildGoods();
    g.id = Utils::uuid();
    GoodsInfoSkuList& sku = g.skuList.front();
    sku.id = g.id;
    sku.productId = g.id;
    // Text that is no whole number, such as "2.5" or a blank, gives 0.
    sku.stockNumber = state.stock.get().trimmed().toLongLong();
    return g;
}

std::optional<GoodsInfoEntity> AddGoodsController::store(GoodsInfoEntity goods) { return GoodsChanges::addGoods(std::move(goods), shopId()); }
