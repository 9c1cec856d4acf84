#pragma once
// What the stock tab shows: the tab in front, the backend's stock rows of the query tab, and the
// document being made (its lines, the local search results, the picking grid's goods and the
// categories it is chosen by). Nothing of it is stored.
#include "common/observable.h"
#include "model/goods_category_info_entity.h"
#include "model/goods_info_entity.h"
#include "model/goods_stock_sku_info_entity.h"
#include <vector>

class MainStockState {
public:
    // 0 the query, 1 stock in, 2 stock out, 3 stocktaking.
    Observable<int> tabIndex{0};
    Observable<bool> isLoading{false};
    Observable<int> pages{1};
    Observable<std::vector<GoodsStockSkuInfoEntity>> stockSkuList;
    // A line: a copy of the goods whose id and first SKU are its base SKU, stockNumber its
    // quantity in base units; one line per SKU.
    Observable<std::vector<GoodsInfoEntity>> selectedGoodsList;
    Observable<std::vector<GoodsInfoEntity>> searchGoodsList;
    Observable<std::vector<GoodsCategoryInfoEntity>> categoryList;
    // The empty category stands for every stock goods.
    Observable<GoodsCategoryInfoEntity> selectedCategory;
    Observable<std::vector<GoodsInfoEntity>> categoryGoodsList;
    // A document is on its way to the backend (the submit buttons wait).
    Observable<bool> submitting{false};
};
