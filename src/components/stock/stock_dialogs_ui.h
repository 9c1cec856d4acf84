#pragma once
// The stock dialogs as the stock controller opens them: each over the navigator's current page
// (the main screen), registered by the "/main" route.
#include "controller/stock/stock_dialogs.h"

class StockDialogsUi : public StockDialogs {
public:
    QCoro::Task<std::optional<GoodsInfoSkuList>> goodsOnlySkuDialog(QString goodsId) override;
    QCoro::Task<std::optional<GoodsStockBatchNumberEntity>> goodsStockDistributionDialog(GoodsStockSkuInfoEntity sku, bool selectable) override;
    QCoro::Task<std::optional<GoodsInfoEntity>> goodsStockOutInDialog(GoodsInfoEntity goods, std::optional<GoodsInfoSkuList> base) override;
    QCoro::Task<bool> confirmDialog(QString message) override;
};
