#pragma once
// The goods management page's state: the category tree ("全部" first), the chosen category, the
// goods pages and the backend's stock of their SKUs.
#include "common/observable.h"
#include "model/goods_category_info_entity.h"
#include "model/goods_info_entity.h"
#include "model/tree_node.h"
#include <QMap>
#include <vector>

class GoodsListState {
public:
    Observable<std::vector<TreeNode>> treeNodes;
    std::vector<GoodsCategoryInfoEntity> categoryList; // every category, "全部" first
    Observable<bool> isLoading{true};
    Observable<GoodsCategoryInfoEntity> currentCategory;
    Observable<std::vector<GoodsInfoEntity>> goodsList;
    // SKU id to stock, from the backend page by page; only grows.
    Observable<QMap<QString, double>> stockMap;
    QString searchText;
};
