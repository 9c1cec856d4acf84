#pragma once
// Goods-library and stock calls. None of them throws: a failure is reported and the empty
// result (null, false) comes back.
#include "model/goods_in_out_stock_entity.h"
#include "model/goods_info_entity.h"
#include "model/goods_stocktaking_entity.h"
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace goods_api {
// The goods library's record for a bar code, null when it knows none.
QCoro::Task<std::optional<GoodsInfoEntity>> getGoodsInfoByCode(QString barcode);
// The page object {"list", "pages"} unchanged, or null. query: {"isStock": 1,
// "isExtendUnit": 0} and a "searchWord" or a "barcode".
QCoro::Task<Json> getGoodsStockList(int page, Json query);
// A SKU's purchase batches (pages of 10; query {"skuId"}), unchanged, or null.
QCoro::Task<Json> getGoodsStockDistributionList(Json query, int page = 1);
// One SKU's stock, unchanged, or null.
QCoro::Task<Json> getGoodsStockBySkuId(QString skuId);

// Stock documents; the document's "type" ("other", "other-out") ends the path.
QCoro::Task<bool> goodsBatchInStock(GoodsInOutStockEntity document);
QCoro::Task<bool> goodsBatchOutStock(GoodsInOutStockEntity document);
QCoro::Task<bool> goodsStocktaking(std::vector<GoodsStocktakingEntity> lines);
} // namespace goods_api
