#pragma once
// What the sell-out and price-adjust pages show of the catalogue: the chosen top-level category,
// its goods pages, the top-level categories and the search results.
#include "common/observable.h"
#include "model/goods_category_info_entity.h"
#include "model/goods_info_entity.h"
#include <vector>

class CatalogueGridState {
public:
    Observable<GoodsCategoryInfoEntity> selectedCategory;
    Observable<std::vector<GoodsInfoEntity>> categoryGoodsList;
    Observable<std::vector<GoodsCategoryInfoEntity>> categoryList;
    Observable<std::vector<GoodsInfoEntity>> searchGoodsList;
    QString searchText;
};
