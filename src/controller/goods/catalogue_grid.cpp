/*
 * Feeds the category list, the goods pages and the search results into a state object owned by the
 * page. Choosing a category or child changes the selection and then reloads page 1; filterTree()
 * turns that selection into the filter for both the refresh and further pages. Search text goes
 * through a single-shot timer, and search() then either adds the goods of a bar code or replaces
 * the results with a text search.
 */
#include "controller/goods/catalogue_grid.h"
#include "common/clock.h"
#include "controller/goods/goods_form_check.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "utils/async_utils.h"
#include <QPointer>
#include <QRegularExpression>

CatalogueGrid::CatalogueGrid(CatalogueGridState& state, int codeMinLength, QObject* parent)
    : QObject(parent), pages(state.categoryGoodsList, kMoreThreshold), m_state(state), m_codeMinLength(codeMinLength)
{
    m_searchTimer = Clock::current().createTimer(this);
    m_searchTimer->setSingleShot(true);
    connect(m_searchTimer, &Timer::timeout, this, [this] { spawn(search(), "catalogue search"); });
}

QCoro::Task<void> CatalogueGrid::loadFirst()
{
    QPointer<CatalogueGrid> self(this);
    auto categories = getCategoryAllList();
    co_await std::move(categories);
    if (!self)
        co_return;
    auto goods = onGoodsRefresh();
    co_await std::move(goods);
}

QCoro::Task<void> CatalogueGrid::getCategoryAllList()
{
    GoodsCategorySqlService sql;
    auto read = sql.getAllList();
    std::vector<GoodsCategoryInfoEntity> all = co_await std::move(read);
    QMap<QString, std::vector<GoodsCategoryInfoEntity>> children;
    for (const GoodsCategoryInfoEntity& c : all)
        if (!c.pid.isEmpty())
            children[c.pid].push_back(c);
    // The children were copied into the map above, so dropping them here leaves just the top-level
    // categories in the list.
    std::erase_if(all, [](const GoodsCategoryInfoEntity& c) { return !c.pid.isEmpty(); });
    // The map is filled before the list is set, so whoever reacts to the new list finds its
    // children in place.
    m_state.subCategoryMap = std::move(children);
    m_state.categoryList.set(std::move(all));
}

QCoro::Task<void> CatalogueGrid::setCategoryActionId(GoodsCategoryInfoEntity category)
{
    // The old child has to go before the refresh: filterTree() prefers a chosen child, so a
    // leftover one would keep filtering by the previous category.
    m_state.selectedSubCategory.set(GoodsCategoryInfoEntity());
    m_state.selectedCategory.set(std::move(category));
    auto refresh = onGoodsRefresh();
    co_await std::move(refresh);
}

QCoro::Task<void> CatalogueGrid::setSubCategoryActionId(GoodsCategoryInfoEntity category)
{
    m_state.selectedSubCategory.set(std::move(category));
    auto refresh = onGoodsRefresh();
    co_await std::move(refresh);
}

QString CatalogueGrid::filterTree() const
{
    const GoodsCategoryInfoEntity& sub = m_state.selectedSubCategory.get();
    return sub.id.isEmpty() ? m_state.selectedCategory.get().tree : sub.tree;
}

QCoro::Task<void> CatalogueGrid::onGoodsRefresh()
{
    // Taken once and captured by value, so the page loader keeps the filter of this call and does
    // not need the grid itself.
    const QString tree = filterTree();
    auto t = pages.refresh([tree](int page) {
        GoodsSqlService sql;
        return sql.getList(page, tree, QString());
    });
    co_await std::move(t);
}

QCoro::Task<void> CatalogueGrid::getGoodsList()
{
    const QString tree = filterTree();
    auto t = pages.loadMore([tree](int page) {
        GoodsSqlService sql;
        return sql.getList(page, tree, QString());
    });
    co_await std::move(t);
}

void CatalogueGrid::marketSearchGoods(const QString& text)
{
    m_state.searchText = text;
    // Starting the timer again restarts its delay, so a burst of typing leads to one search after
    // the last change.
    m_searchTimer->start(kSearchDelayMs);
}

void CatalogueGrid::clearSearch()
{
    // A search still waiting would otherwise run after the clearing.
    m_searchTimer->stop();
    m_state.searchText.clear();
    m_state.searchGoodsList.set({});
}

QCoro::Task<void> CatalogueGrid::search()
{
    QPointer<CatalogueGrid> self(this);
    const QString text = GoodsFormCheck::clean(m_state.searchText);
    if (text.isEmpty()) {
        m_state.searchGoodsList.set({});
        co_return;
    }
    static const QRegularExpression code(QStringLiteral("^-?[0-9.]+$"));
    // Both conditions must hold: with a minimum of 6, "123456" is looked up as a code, while
    // "12345" is searched as text.
    if (code.match(text).hasMatch() && text.size() >= m_codeMinLength) {
        auto add = addByCode(text);
        co_await std::move(add);
        co_return;
    }
    GoodsSqlService goods;
    auto read = goods.getList(1, QString(), text);
    std::vector<GoodsInfoEntity> rows = co_await std::move(read);
    // The grid may be destroyed while the query runs; its rows are then dropped.
    if (self)
        m_state.searchGoodsList.set(std::move(rows));
}

QCoro::Task<bool> CatalogueGrid::addByCode(QString code)
{
    QPointer<CatalogueGrid> self(this);
    GoodsSkuSqlService skus;
    auto find = skus.getInfoByCode(code);
    std::optional<GoodsInfoEntity> found = co_await std::move(find);
    if (!self || !found)
        co_return false;
    // Appended to the results already shown, without a check for the same goods, so looking up one
    // code twice lists it twice.
    m_state.searchGoodsList.update([&](std::vector<GoodsInfoEntity>& l) { l.push_back(std::move(*found)); });
    co_return true;
}
