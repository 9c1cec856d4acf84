/*
 * Opens the stock dialogs over whatever page GoodsChoiceDialogsUi::currentPage() gives at the time
 * of the call. Three methods pass their arguments on to free functions and return those tasks
 * unchanged; the confirmation alone awaits its dialog, to reduce the answer to a plain bool.
 */
#include "components/stock/stock_dialogs_ui.h"
#include "components/goods_choice/goods_choice_dialogs_ui.h"
#include "components/goods_choice/goods_only_sku_dialog.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/stock/goods_stock_distribution_dialog.h"
#include "components/stock/goods_stock_out_in_dialog.h"

// Each returns the dialog's task directly: nothing is awaited on a braced argument list here.
QCoro::Task<std::optional<GoodsInfoSkuList>> StockDialogsUi::goodsOnlySkuDialog(QString goodsId)
{
    // The leading :: is needed: inside the class the bare name finds the member, which hides the
    // free function.
    return ::goodsOnlySkuDialog(GoodsChoiceDialogsUi::currentPage(), std::move(goodsId));
}

QCoro::Task<std::optional<GoodsStockBatchNumberEntity>> StockDialogsUi::goodsStockDistributionDialog(GoodsStockSkuInfoEntity sku, bool selectable)
{
    return ::goodsStockDistributionDialog(GoodsChoiceDialogsUi::currentPage(), std::move(sku), selectable);
}

QCoro::Task<std::optional<GoodsInfoEntity>> StockDialogsUi::goodsStockOutInDialog(GoodsInfoEntity goods, std::optional<GoodsInfoSkuList> base)
{
    return ::goodsStockOutInDialog(GoodsChoiceDialogsUi::currentPage(), std::move(goods), std::move(base));
}

QCoro::Task<bool> StockDialogsUi::confirmDialog(QString message)
{
    auto ask = publicConfirmDialog(GoodsChoiceDialogsUi::currentPage(), message);
    const std::optional<bool> yes = co_await std::move(ask);
    // Only an explicit yes counts. A dialog that ends without an answer gives nullopt, which
    // compares unequal to true and so returns false.
    co_return yes == std::optional<bool>(true);
}
