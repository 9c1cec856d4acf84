#pragma once
// "/goods/adjust-price": the catalogue grid (a child of the chosen category narrows it) and search,
// and a new price for a goods: the number becomes its first SKU's salePrice and the goods'
// lowPrice, stored as an edit ("product"/"patch"); the selling screen's tile follows. A scanner's
// code puts its goods into the results; "全部取消沽清" takes every sell-out limit off.
#include "common/controller.h"
#include "controller/goods/catalogue_grid.h"
#include "controller/goods/quick_goods_entry.h"
#include "state/goods/catalogue_grid_state.h"
#include <optional>
#include <qcoro/qcorotask.h>

class GoodsAdjustPriceController : public Controller {
    Q_OBJECT
public:
    static constexpr int kCodeMinLength = 12;
    CatalogueGridState state;
    CatalogueGrid grid{state, kCodeMinLength};

    void onInit() override;
    QCoro::Task<void> load();
    // False (with "操作失败") when the goods could not be stored.
    QCoro::Task<bool> adjustPrice(GoodsInfoEntity goods, double price);
    // False (with "操作失败") when the database refused it.
    QCoro::Task<bool> cancelAllCheckGoods();
    // One hardware key: the code when an Enter ends a scanner's burst of digits.
    std::optional<QString> scanKey(const KeyEvent& e);
    // A scanned code: its goods added to the results, else "没有找到该商品".
    QCoro::Task<bool> scanned(QString code);

private:
    QuickGoodsEntry m_scan;
};
