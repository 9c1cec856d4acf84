/*
 * Changes a goods' price and carries the new price to the places that show it. adjustPrice() reads
 * the stored goods, edits and saves it, then updates this page's tiles and asks the selling screen
 * to refresh. Scanned codes go through the grid's code lookup, and cancelling all limits is shared
 * with the sell-out page.
 */
#include "controller/goods/goods_adjust_price_controller.h"
#include "common/clock.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods/check_goods_controller.h"
#include "controller/goods/goods_changes.h"
#include "sql/service/goods_sql_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>

void GoodsAdjustPriceController::onInit() { spawn(load(), "price adjust page"); }

QCoro::Task<void> GoodsAdjustPriceController::load()
{
    ToastUtils::showLoading();
    auto first = grid.loadFirst();
    co_await std::move(first);
    ToastUtils::dismiss();
}

QCoro::Task<bool> GoodsAdjustPriceController::adjustPrice(GoodsInfoEntity goods, double price)
{
    QPointer<GoodsAdjustPriceController> self(this);
    // The stored goods with all its SKUs, not the tile's copy.
    GoodsSqlService sql;
    auto read = sql.getInfoById(goods.id);
    std::optional<GoodsInfoEntity> stored = co_await std::move(read);
    // The price goes onto the first SKU, so a goods without any is refused like one that is not
    // found.
    if (!stored || stored->skuList.empty()) {
        ToastUtils::toastError(QStringLiteral("操作失败"));
        co_return false;
    }
    stored->skuList.front().salePrice = price;
    stored->lowPrice = price;
    // editGoods() works on a copy and sets its status and update time there, so the steps below
    // use saved, not stored.
    const std::optional<GoodsInfoEntity> saved = GoodsChanges::editGoods(*stored);
    if (!saved) {
        ToastUtils::toastError(QStringLiteral("操作失败"));
        co_return false;
    }
    ToastUtils::toastInfo(QStringLiteral("更新成功"));
    // If the page was closed meanwhile, only its own list is skipped; the price is already stored
    // and the selling screen still has to follow.
    if (self)
        state.categoryGoodsList.update([&](std::vector<GoodsInfoEntity>& list) {
            // Replaced in place, so the tile keeps its position among the loaded pages.
            for (GoodsInfoEntity& g : list)
                if (g.id == saved->id)
                    g = *saved;
        });
    if (MainController* main = MainController::find()) {
        auto refresh = main->refreshGoodsInfo(saved->id);
        co_await std::move(refresh);
    }
    co_return true;
}

QCoro::Task<bool> GoodsAdjustPriceController::cancelAllCheckGoods()
{
    ToastUtils::showLoading();
    const bool ok = CheckGoodsController::cancelAllLimits();
    ToastUtils::dismiss();
    if (!ok)
        ToastUtils::toastError(QStringLiteral("操作失败"));
    co_return ok;
}

std::optional<QString> GoodsAdjustPriceController::scanKey(const KeyEvent& e) { return m_scan.key(e, Clock::current().nowMs()); }

QCoro::Task<bool> GoodsAdjustPriceController::scanned(QString code)
{
    // Stops a waiting text search and empties the results, so the list starts with this code's
    // goods. It also blanks the search text, which is why the code is written afterwards.
    grid.clearSearch();
    state.searchText = code;
    auto add = grid.addByCode(code);
    const bool found = co_await std::move(add);
    if (!found)
        ToastUtils::toastInfo(QStringLiteral("没有找到该商品"));
    co_return found;
}
