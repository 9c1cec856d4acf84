#pragma once
// The dialogs a stock pick and a tab switch open, as the headless stock controller sees them:
// the user interface registers its implementation (Registry::put<StockDialogs>), opening each
// over the screen that is up; tests register a fake. Absent, every dialog counts as cancelled.
#include "model/goods_info_entity.h"
#include "model/goods_stock_batch_number_entity.h"
#include "model/goods_stock_sku_info_entity.h"
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class StockDialogs {
public:
    virtual ~StockDialogs() = default;
    // The registered implementation, or null.
    static StockDialogs* find();

    // The 规格 of a goods with specs (read from the local table by id): the chosen SKU.
    virtual QCoro::Task<std::optional<GoodsInfoSkuList>> goodsOnlySkuDialog(QString goodsId) = 0;
    // The purchase batches of a SKU; selectable: the chosen batch, else always nothing.
    virtual QCoro::Task<std::optional<GoodsStockBatchNumberEntity>> goodsStockDistributionDialog(GoodsStockSkuInfoEntity sku, bool selectable) = 0;
    // The quantity of a picked goods over its offered SKUs: the document line, which books base,
    // the goods' base SKU, when none of the offered is one (StockQuantityEntry).
    virtual QCoro::Task<std::optional<GoodsInfoEntity>> goodsStockOutInDialog(GoodsInfoEntity goods, std::optional<GoodsInfoSkuList> base) = 0;
    // A yes/no question; true only for yes.
    virtual QCoro::Task<bool> confirmDialog(QString message) = 0;
};
