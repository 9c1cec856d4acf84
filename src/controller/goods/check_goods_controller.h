#pragma once
// "/goods/check": sell-out limits on single SKUs. Each set or cancel is stored with its
// "productPause" record (GoodsChanges); on failure "操作失败", the list reloads and the selling
// screen keeps what it showed.
#include "common/controller.h"
#include "controller/goods/catalogue_grid.h"
#include "state/goods/check_goods_state.h"
#include <qcoro/qcorotask.h>

class CheckGoodsController : public Controller {
    Q_OBJECT
public:
    // A numeric search text from this length is a bar code.
    static constexpr int kCodeMinLength = 6;

    CheckGoodsController();
    CheckGoodsState state;
    CatalogueGrid grid{state, kCodeMinLength};

    void onInit() override;
    QCoro::Task<void> load();
    QCoro::Task<void> getLimitGoodsAllList();

    QCoro::Task<bool> setLimitGoodsInfo(GoodsInfoEntity goods);
    QCoro::Task<bool> cancelCheckGoods(QString skuId, QString goodsId);
    QCoro::Task<bool> cancelAllCheckGoods();
    // Every limit off: the rows with their "cancelled" record, then the selling screen's counts.
    // False when the database refused it (nothing changed).
    static bool cancelAllLimits();

private:
    QCoro::Task<void> afterChange(bool ok);
};
