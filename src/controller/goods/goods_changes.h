#pragma once
// Every change of the catalogue made at the till, each stored with the sync record that
// publishes it in one transaction (SyncPublish::commit): on false nothing was written and
// nothing queued. The record contents are built here, once, for every caller.
#include "common/json.h"
#include "model/goods_category_info_entity.h"
#include "model/goods_info_entity.h"
#include <QString>
#include <optional>

class GoodsChanges {
public:
    // "product" content: "skuList" (every SKU in its JSON form) first, then the goods' keys.
    static Json productContent(const GoodsInfoEntity& goods);
    // "productPause"/"add" content: the remainder, the goods, the SKU, in this order.
    static Json pauseAddContent(double pauseNumber, const QString& productId, const QString& skuId);

    // A new goods item with its SKUs, "product"/"add". The goods as stored (shop, times).
    static std::optional<GoodsInfoEntity> addGoods(GoodsInfoEntity goods, const QString& shopId);
    // An edit of a stored goods item: its status kept, updatedAt now, "product"/"patch".
    static std::optional<GoodsInfoEntity> editGoods(GoodsInfoEntity goods);
    // The goods row and its SKUs, "product"/"delete"; false when there was none or on failure.
    static bool deleteGoods(const QString& goodsId);

    // "category"/"add"; the category as stored (isShow 1, the shop, times now).
    static std::optional<GoodsCategoryInfoEntity> addCategory(GoodsCategoryInfoEntity category, const QString& shopId);
    // An update of the stored row only (a category deleted meanwhile stays deleted), "category"/"patch".
    static std::optional<GoodsCategoryInfoEntity> editCategory(GoodsCategoryInfoEntity category);
    // "category"/"delete"; false when there was none, it is a root with children, or on failure.
    static bool deleteCategory(const QString& categoryId);

    // Sell-out limits, "productPause" with "add", "delete" and "cancelled" ("{}"). False when
    // the SKU's row is not there (a limit) or on failure.
    static bool setLimit(const QString& skuId, const QString& productId, double pauseNumber);
    static bool cancelLimit(const QString& skuId, const QString& productId);
    static bool cancelAllLimits();
};
