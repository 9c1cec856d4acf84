#pragma once
// What the sell-out and price-adjust pages show of the catalogue: the chosen top-level category
// (and child), its goods pages, the top-level categories and the search results.
#include "common/observable.h"
#include "model/goods_category_info_entity.h"
#include "model/goods_info_entity.h"
#include <QMap>
#include <vector>

class CatalogueGridState {
public:
    Observable<GoodsCategoryInfoEntity> selectedCategory;
    // A child of the chosen category narrowing the grid (blank: the whole category).
    Observable<GoodsCategoryInfoEntity> selectedSubCategory;
    Observable<std::vector<GoodsInfoEntity>> categoryGoodsList;
    Observable<std::vector<GoodsCategoryInfoEntity>> categoryList;
    // Each top-level category's children, in the table's order.
    QMap<QString, std::vector<GoodsCategoryInfoEntity>> subCategoryMap;
    Observable<std::vector<GoodsInfoEntity>> searchGoodsList;
    QString searchText;
};
