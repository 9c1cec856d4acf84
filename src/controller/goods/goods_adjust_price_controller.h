#pragma once
// "/goods/adjust-price": the catalogue grid and search, and a new price for a goods: the number
// becomes its first SKU's salePrice and the goods' lowPrice, stored as an edit ("product"/"patch");
// the selling screen's tile follows.
#include "common/controller.h"
#include "controller/goods/catalogue_grid.h"
#include "state/goods/catalogue_grid_state.h"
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
};
