/*
 * Runs the sell-out page: it loads the catalogue and the list of limited SKUs, and sets or cancels
 * limits through GoodsChanges. A change to one SKU is stored first and then passes through
 * afterChange(), which rereads the limited list and, on success, has the selling screen reload its
 * own. Cancelling all limits clears the selling screen's map directly instead.
 */
#include "controller/goods/check_goods_controller.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods/goods_changes.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>

CheckGoodsController::CheckGoodsController() = default;

void CheckGoodsController::onInit() { spawn(load(), "sell-out page"); }

QCoro::Task<void> CheckGoodsController::load()
{
    QPointer<CheckGoodsController> self(this);
    ToastUtils::showLoading();
    auto first = grid.loadFirst();
    co_await std::move(first);
    if (!self)
        co_return;
    auto limits = getLimitGoodsAllList();
    co_await std::move(limits);
    ToastUtils::dismiss();
}

QCoro::Task<void> CheckGoodsController::getLimitGoodsAllList()
{
    QPointer<CheckGoodsController> self(this);
    GoodsSkuSqlService skus;
    GoodsSqlService goods;
    auto read = skus.getPausedList();
    const std::vector<GoodsInfoSkuList> limited = co_await std::move(read);
    std::vector<GoodsInfoEntity> list;
    for (const GoodsInfoSkuList& sku : limited) {
        auto one = goods.getInfoNoSkuById(sku.productId.value_or(QString()));
        std::optional<GoodsInfoEntity> g = co_await std::move(one);
        // A limited SKU whose goods is not found is left out of the list.
        if (!g)
            continue;
        // Each entry carries just its limited SKU, so a goods with two limited SKUs appears twice,
        // and a cancel can take its ids from the entry.
        g->skuList = {sku};
        list.push_back(std::move(*g));
    }
    // The list is built locally and set in one go, and not at all if the page was closed during
    // the reads.
    if (self)
        state.limitGoodsList.set(std::move(list));
}

QCoro::Task<void> CheckGoodsController::afterChange(bool ok)
{
    QPointer<CheckGoodsController> self(this);
    // Reread after a failure too, so the page shows the stored limits and not the attempted one.
    auto limits = getLimitGoodsAllList();
    co_await std::move(limits);
    // The selling screen reads the stored limits again only when they changed.
    if (ok)
        if (MainController* main = MainController::find()) {
            auto reload = main->getCheckGoodsList();
            co_await std::move(reload);
        }
    ToastUtils::dismiss();
    if (!ok)
        ToastUtils::toastError(QStringLiteral("操作失败"));
}

QCoro::Task<bool> CheckGoodsController::setLimitGoodsInfo(GoodsInfoEntity goods)
{
    // Refused before the loading sign appears, so there is nothing to dismiss. A limit of 0 is a
    // value and passes; a missing one does not.
    if (goods.skuList.empty() || !goods.skuList.front().pauseNumber)
        co_return false;
    ToastUtils::showLoading();
    const GoodsInfoSkuList& sku = goods.skuList.front();
    const bool ok = GoodsChanges::setLimit(sku.id.value_or(QString()), goods.id, *sku.pauseNumber);
    auto after = afterChange(ok);
    co_await std::move(after);
    co_return ok;
}

QCoro::Task<bool> CheckGoodsController::cancelCheckGoods(QString skuId, QString goodsId)
{
    ToastUtils::showLoading();
    const bool ok = GoodsChanges::cancelLimit(skuId, goodsId);
    auto after = afterChange(ok);
    co_await std::move(after);
    co_return ok;
}

bool CheckGoodsController::cancelAllLimits()
{
    const bool ok = GoodsChanges::cancelAllLimits();
    // The map is emptied only after the rows are stored, so a refused write leaves the selling
    // screen's counts as they were. Being static, this also serves the price page, which has no
    // instance of this controller.
    if (ok)
        if (MainController* main = MainController::find())
            main->state.checkGoodsMap.set({});
    return ok;
}

QCoro::Task<bool> CheckGoodsController::cancelAllCheckGoods()
{
    ToastUtils::showLoading();
    const bool ok = cancelAllLimits();
    QPointer<CheckGoodsController> self(this);
    auto limits = getLimitGoodsAllList();
    co_await std::move(limits);
    ToastUtils::dismiss();
    if (!ok)
        ToastUtils::toastError(QStringLiteral("操作失败"));
    co_return ok;
}
