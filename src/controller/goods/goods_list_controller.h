#pragma once
// "/goods/list": the category tree, the goods of the chosen category 30 a page with the
// backend's stock, deleting goods, and adding, renaming and deleting categories. Each change is
// stored with its record (GoodsChanges), then this page and the selling screen reload.
#include "common/controller.h"
#include "common/json.h"
#include "controller/shared/paged_list.h"
#include "state/goods/goods_list_state.h"
#include <qcoro/qcorotask.h>

class GoodsListController : public Controller {
    Q_OBJECT
public:
    static constexpr int kMoreThreshold = 10;
    static inline const QString kDeleteChildrenFirst = QStringLiteral("请删除子分类！");

    GoodsListController();
    GoodsListState state;
    PagedList<GoodsInfoEntity> goods{state.goodsList, kMoreThreshold};

    void onInit() override;
    QCoro::Task<void> getAllList();
    QCoro::Task<void> onGoodsRefresh();
    QCoro::Task<void> getGoodsList();
    // The tree and then page 1, after a goods or category change elsewhere.
    QCoro::Task<void> reloadAll();
    void chooseCategory(const QString& id);
    // The filter of the goods query: a child's path, a root's id (its children's goods too), or empty.
    QString categoryFilter() const;

    QCoro::Task<bool> delGoodsById(QString goodsId);
    // Empty when the category may be deleted, else why not ("请删除子分类！").
    QString deleteCategoryRefusal(const QString& categoryId) const;
    QCoro::Task<bool> delGoodsCategoryById(QString categoryId);
    QCoro::Task<bool> editGoodsCategory(Json map);
    QCoro::Task<bool> addGoodsCategory(Json map);

    // A category from the add dialog, stored with its record; the selling screen and this
    // page (when up) follow. Shared with the goods forms.
    static QCoro::Task<bool> addCategoryFromDialog(Json map);

private:
    QCoro::Task<std::vector<GoodsInfoEntity>> fetch(int page);
    static QCoro::Task<void> afterCategoryChange();
};
