#include "controller/goods/goods_adjust_price_controller.h"
#include "controller/cashier/main_controller.h"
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
    if (!stored || stored->skuList.empty()) {
        ToastUtils::toastError(QStringLiteral("操作失败"));
        co_return false;
    }
    stored->skuList.front().salePrice = price;
    stored->lowPrice = price;
    const std::optional<GoodsInfoEntity> saved = GoodsChanges::editGoods(*stored);
    if (!saved) {
        ToastUtils::toastError(QStringLiteral("操作失败"));
        co_return false;
    }
    ToastUtils::toastInfo(QStringLiteral("更新成功"));
    if (self)
        state.categoryGoodsList.update([&](std::vector<GoodsInfoEntity>& list) {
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
