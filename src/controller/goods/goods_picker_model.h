#pragma once
// The goods picker's rules: pages of SKUs (one row each, carrying its goods), the ticked goods
// kept across pages, categories and searches. A row is ticked when an entry of the choice has
// the same first SKU id, whichever record it is, so the caller's records come back unchanged.
#include "common/observable.h"
#include "model/goods_category_info_entity.h"
#include "model/goods_info_entity.h"
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class GoodsSkuSqlService;

class GoodsPickerModel {
public:
    GoodsPickerModel(std::vector<GoodsInfoEntity> given, std::shared_ptr<GoodsSkuSqlService> skus);

    GoodsCategoryInfoEntity category; // an empty id: every category
    QString searchText;
    Observable<std::vector<GoodsInfoEntity>> rows;
    Observable<int> pageCount{1};
    Observable<bool> pageAllTicked{false};
    Observable<std::vector<GoodsInfoEntity>> ticked;

    // Loads page n of the current filters; only the latest load started reaches the rows.
    QCoro::Task<void> load(int page);
    bool isTicked(const GoodsInfoEntity& row) const;
    void setRowTicked(int index, bool on);
    void setPageTicked(bool on);

    static QString skuIdOf(const GoodsInfoEntity& g);

private:
    void updatePageAllTicked();
    GoodsInfoEntity copyOf(const GoodsInfoEntity& row) const;
    std::shared_ptr<GoodsSkuSqlService> m_skus;
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};
