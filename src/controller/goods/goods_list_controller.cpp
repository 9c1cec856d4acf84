/*
 * Keeps the goods page in step with the local database. The categories are read into a flat list
 * and a two-level tree; the chosen category and the search text then form the query that fetch
 * runs for each page of goods, adding stock figures asked from the backend. Each change goes
 * through GoodsChanges first, and only on success are the selling screen and this page brought up
 * to date. Work that must also run without this page, such as adding a category from a goods form,
 * is static and looks the page up in the registry.
 */
#include "controller/goods/goods_list_controller.h"
#include "api/system_api.h"
#include "common/registry.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods/goods_changes.h"
#include "controller/goods/goods_form_check.h"
#include "controller/goods/goods_form_controller.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>

namespace {
// The entry for all goods has an empty id and no parent, so it appears as a root and yields an
// empty filter.
GoodsCategoryInfoEntity allCategory()
{
    GoodsCategoryInfoEntity all;
    all.name = QStringLiteral("全部");
    return all;
}

QCoro::Task<bool> nameTaken(QString name, QString ownId)
{
    GoodsCategorySqlService sql;
    auto read = sql.getAllList(SqlWhere().eq(QStringLiteral("name"), toStd(name)));
    const std::vector<GoodsCategoryInfoEntity> same = co_await std::move(read);
    // A row with the caller's own id is no conflict, so a category can be saved under its present
    // name. New categories pass an empty ownId, which makes any namesake a conflict.
    co_return !same.empty() && same.front().id != ownId;
}
} // namespace

GoodsListController::GoodsListController() = default;

void GoodsListController::onInit() { spawn(getAllList(), "goods list categories"); }

QCoro::Task<void> GoodsListController::getAllList()
{
    QPointer<GoodsListController> self(this);
    state.isLoading.set(true);
    GoodsCategorySqlService sql;
    auto read = sql.getAllList();
    std::vector<GoodsCategoryInfoEntity> all = co_await std::move(read);
    if (!self)
        co_return;
    // Inserted at the front before the tree is built, so the entry for all goods is the first root
    // as well as the first in categoryList.
    all.insert(all.begin(), allCategory());
    // Children are grouped by parent id first, so a child may come before its parent in the query
    // result. Child nodes get no children of their own, which limits the tree to two levels.
    QMap<QString, std::vector<TreeNode>> children;
    for (const GoodsCategoryInfoEntity& c : all)
        if (!c.pid.isEmpty())
            children[c.pid].push_back(TreeNode{c.name, c.id, c.pid, {}});
    std::vector<TreeNode> roots;
    for (const GoodsCategoryInfoEntity& c : all)
        if (c.pid.isEmpty())
            roots.push_back(TreeNode{c.name, c.id, c.pid, c.id.isEmpty() ? std::vector<TreeNode>{} : children.value(c.id)});
    state.categoryList = std::move(all);
    state.treeNodes.set(std::move(roots));
    state.isLoading.set(false);
}

QString GoodsListController::categoryFilter() const
{
    const GoodsCategoryInfoEntity& c = state.currentCategory.get();
    // Same form as the category stored with the goods: child 7 of root 3 filters by "3.7", root 3
    // by "3".
    if (!c.pid.isEmpty())
        return c.pid + QLatin1Char('.') + c.id;
    return c.id;
}

void GoodsListController::chooseCategory(const QString& id)
{
    for (const GoodsCategoryInfoEntity& c : state.categoryList)
        if (c.id == id) {
            // Choosing the entry for all goods stores a blank category, the same value that
            // deleting a category resets to.
            state.currentCategory.set(c.id.isEmpty() ? GoodsCategoryInfoEntity() : c);
            return;
        }
}

QCoro::Task<std::vector<GoodsInfoEntity>> GoodsListController::fetch(int page)
{
    QPointer<GoodsListController> self(this);
    GoodsSqlService sql;
    auto read = sql.getList(page, categoryFilter(), GoodsFormCheck::clean(state.searchText));
    std::vector<GoodsInfoEntity> rows = co_await std::move(read);
    // An empty page has no SKUs to ask about, so the stock request is skipped.
    if (rows.empty() || !self)
        co_return rows;
    QStringList ids;
    for (const GoodsInfoEntity& g : rows)
        for (const GoodsInfoSkuList& s : g.skuList)
            ids << s.id.value_or(QString());
    // One request covers every SKU of the page, its ids joined by commas.
    auto ask = system_api::getGoodsStockBySkuId(ids.join(QLatin1Char(',')));
    const Json stock = co_await std::move(ask);
    // The rows are returned whatever the stock reply is; a reply that is not an object leaves the
    // known figures unchanged.
    if (self && stock.is_object())
        state.stockMap.update([&](QMap<QString, double>& m) {
            // Figures are merged key by key, so those of earlier pages stay while the user scrolls
            // on. A value that is not a number counts as 0.
            for (auto it = stock.begin(); it != stock.end(); ++it)
                m[toQ(it.key())] = it.value().is_number() ? it.value().get<double>() : 0.0;
        });
    co_return rows;
}

QCoro::Task<void> GoodsListController::onGoodsRefresh()
{
    auto t = goods.refresh([this](int page) { return fetch(page); });
    co_await std::move(t);
}

QCoro::Task<void> GoodsListController::getGoodsList()
{
    auto t = goods.loadMore([this](int page) { return fetch(page); });
    co_await std::move(t);
}

QCoro::Task<void> GoodsListController::reloadAll()
{
    QPointer<GoodsListController> self(this);
    // The tree is awaited first, and the page may close during that wait, hence the test before
    // the goods are fetched.
    auto tree = getAllList();
    co_await std::move(tree);
    if (!self)
        co_return;
    auto page = onGoodsRefresh();
    co_await std::move(page);
}

QCoro::Task<bool> GoodsListController::delGoodsById(QString goodsId)
{
    QPointer<GoodsListController> self(this);
    // Nothing on screen is touched unless the delete succeeded. The selling screen then drops the
    // item directly, while this page reads its goods again from the database.
    if (!GoodsChanges::deleteGoods(goodsId))
        co_return false;
    if (MainController* main = MainController::find())
        main->delGoodsByList(goodsId);
    ToastUtils::showLoading();
    if (self) {
        auto refresh = onGoodsRefresh();
        co_await std::move(refresh);
    }
    ToastUtils::dismiss();
    ToastUtils::toastSuccess(QStringLiteral("删除成功"));
    co_return true;
}

QString GoodsListController::deleteCategoryRefusal(const QString& categoryId) const
{
    // Only roots of the loaded tree are examined, so a child or an unknown id is never refused
    // here.
    for (const TreeNode& root : state.treeNodes.get())
        if (root.id == categoryId && !root.children.empty())
            return kDeleteChildrenFirst;
    return {};
}

QCoro::Task<void> GoodsListController::afterCategoryChange()
{
    // Static and independent of this page, so it can run after the page has closed; without a
    // selling screen it does nothing.
    if (MainController* main = MainController::find()) {
        auto selling = main->getCategoryAllList();
        co_await std::move(selling);
    }
}

QCoro::Task<bool> GoodsListController::delGoodsCategoryById(QString categoryId)
{
    QPointer<GoodsListController> self(this);
    // The tests run from left to right, so the delete is reached only with a real id that has no
    // children in the loaded tree. The empty id belongs to the entry for all goods, which is not a
    // stored category.
    if (categoryId.isEmpty() || !deleteCategoryRefusal(categoryId).isEmpty() || !GoodsChanges::deleteCategory(categoryId))
        co_return false;
    // The deleted category may be the chosen one, so the choice goes back to all goods before the
    // tree is read again.
    state.currentCategory.set(GoodsCategoryInfoEntity());
    ToastUtils::showLoading();
    auto tree = getAllList();
    co_await std::move(tree);
    auto selling = afterCategoryChange();
    co_await std::move(selling);
    ToastUtils::dismiss();
    ToastUtils::toastSuccess(QStringLiteral("删除成功"));
    co_return true;
}

QCoro::Task<bool> GoodsListController::editGoodsCategory(Json map)
{
    QPointer<GoodsListController> self(this);
    GoodsCategoryInfoEntity category = GoodsCategoryInfoEntity::fromJson(map);
    category.name = GoodsFormCheck::clean(category.name);
    if (category.name.isEmpty())
        co_return false;
    // Compared after cleaning, so a name differing only in outer spaces is still found to be
    // taken.
    auto taken = nameTaken(category.name, category.id);
    if (co_await std::move(taken)) {
        ToastUtils::toastInfo(QStringLiteral("分类名称重复"));
        co_return false;
    }
    const std::optional<GoodsCategoryInfoEntity> stored = GoodsChanges::editCategory(category);
    if (!stored)
        co_return false;
    ToastUtils::showLoading();
    if (self) {
        auto tree = getAllList();
        co_await std::move(tree);
        // currentCategory holds its own copy of the category, so a rename must be written there
        // too. The page is tested again because it may have closed while the tree was loading.
        if (self && state.currentCategory.get().id == stored->id)
            state.currentCategory.set(*stored);
    }
    auto selling = afterCategoryChange();
    co_await std::move(selling);
    ToastUtils::dismiss();
    ToastUtils::toastSuccess(QStringLiteral("编辑成功"));
    co_return true;
}

QCoro::Task<bool> GoodsListController::addCategoryFromDialog(Json map)
{
    GoodsCategoryInfoEntity category = GoodsCategoryInfoEntity::fromJson(map);
    category.name = GoodsFormCheck::clean(category.name);
    // The id has to come with the dialog's data; none is generated here, and without one nothing
    // is stored.
    if (category.name.isEmpty() || category.id.isEmpty())
        co_return false;
    auto taken = nameTaken(category.name, QString());
    if (co_await std::move(taken)) {
        ToastUtils::toastInfo(QStringLiteral("分类名称重复"));
        co_return false;
    }
    if (!GoodsChanges::addCategory(category, GoodsFormController::shopId()))
        co_return false;
    ToastUtils::showLoading();
    auto selling = afterCategoryChange();
    co_await std::move(selling);
    // The goods forms call this too, so the list page is looked up and may be absent. When it is
    // there, both its tree and its goods are reloaded before success is reported.
    if (auto* list = Registry::instance().find<GoodsListController>()) {
        auto reload = list->reloadAll();
        co_await std::move(reload);
    }
    ToastUtils::dismiss();
    ToastUtils::toastSuccess(QStringLiteral("添加成功"));
    co_return true;
}

QCoro::Task<bool> GoodsListController::addGoodsCategory(Json map) { return addCategoryFromDialog(std::move(map)); }
