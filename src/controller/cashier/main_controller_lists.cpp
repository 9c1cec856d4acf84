// What the selling pages show and look up: promotions and time-span rules in force, member
// levels, add-on groups, units, categories, the paged goods grid, the searches and bar codes, and
// a goods saved at the till for a bar code the catalogue lacks.
#include "api/goods_api.h"
#include "common/clock.h"
#include "controller/cashier/cashier_dialogs.h"
#include "controller/cashier/main_controller.h"
#include "controller/cashier/period_check.h"
#include "controller/goods/goods_changes.h"
#include "controller/goods/goods_form_check.h"
#include "controller/goods/goods_form_controller.h"
#include "service/core/logger_service.h"
#include "service/sync/sync_data_service.h"
#include "sql/service/goods_augment_sql_service.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "sql/service/goods_time_span_show_sql_service.h"
#include "sql/service/member_level_sql_service.h"
#include "sql/service/sale_promotion_sql_service.h"
#include "sql/service/unit_sql_service.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QRegularExpression>

namespace {
// Accepts digits and dots with an optional leading minus, so "123456", "-3" and "12.50" all count
// as numeric; empty text and text with a letter or a space do not. The searches use it to choose
// between a bar-code look-up and a text search.
bool isNumericCode(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9.]+$"));
    return re.match(text).hasMatch();
}
} // namespace

// ---- Promotions, time-span rules and the small lists

QCoro::Task<void> MainController::getSalePromotion()
{
    SalePromotionSqlService sql;
    auto read = sql.getAllList();
    std::vector<SalePromotionEntity> rows = co_await std::move(read);
    state.salePromotionList = std::move(rows);
}

QCoro::Task<void> MainController::getGoodsTimeSpanAllList()
{
    auto read = goodsTimeSpanShowSqlService->getAllList();
    std::vector<GoodsTimeSpanShowEntity> rules = co_await std::move(read);
    goodsTimeSpanShowList = std::move(rules);
    // Cleared after the read, so the old rules stay usable while the database is asked, and the
    // ids and prices kept beside them go at the same moment.
    timeSpanGoodsIds.clear();
    state.timeSpanPriceMap.set({});
    for (const auto& rule : goodsTimeSpanShowList) {
        if (!rule.relationSnap)
            continue;
        // timeSpanGoodsIds holds two kinds of key side by side: category ids from category rules
        // and spuCodes from product rules. A rule of another type adds no key but stays in
        // goodsTimeSpanShowList.
        for (const auto& e : *rule.relationSnap) {
            if (rule.relationType == QLatin1String("category"))
                timeSpanGoodsIds << e.id.value_or(QString());
            else if (rule.relationType == QLatin1String("product"))
                timeSpanGoodsIds << e.spuCode.value_or(QString());
        }
    }
}

QCoro::Task<void> MainController::getMemberLevelConfig()
{
    auto read = memberLevelSqlService->getAllList();
    const std::vector<MemberLevelEntity> levels = co_await std::move(read);
    // Levels are merged into the map by id: a level read again replaces its entry, one without an
    // id is skipped, and entries the read does not return are left alone.
    state.memberLevelMap.update([&](QMap<QString, MemberLevelEntity>& map) {
        for (const auto& l : levels)
            if (l.id)
                map.insert(*l.id, l);
    });
}

QCoro::Task<void> MainController::getGoodsAugment()
{
    goodsAugmentList.clear();
    goodsAugmentSqlService = std::make_unique<GoodsAugmentSqlService>();
    auto read = goodsAugmentSqlService->getAllList();
    std::vector<GoodsAugmentEntity> groups = co_await std::move(read);
    goodsAugmentList = std::move(groups);
}

QCoro::Task<void> MainController::getGoodsUnitAllList()
{
    goodsUnitList.clear();
    UnitSqlService sql;
    auto read = sql.getAllList();
    std::vector<UnitInfoEntity> units = co_await std::move(read);
    goodsUnitList = std::move(units);
}

// Picks the promotions in force at this moment, in list order. The pointers lead into
// state.salePromotionList and dangle once getSalePromotion replaces it, so use them at once and
// ask again for the next calculation, as calcContext does.
std::vector<const SalePromotionEntity*> MainController::getCheckSuccessSalePromotion() const
{
    const qint64 now = Clock::current().nowMs();
    std::vector<const SalePromotionEntity*> r;
    for (const auto& p : state.salePromotionList)
        if (PeriodCheck::inForce(p.periodType, p.periodTime, p.periodDay, p.startAt, p.expireAt, now))
            r.push_back(&p);
    return r;
}

std::vector<const GoodsTimeSpanShowEntity*> MainController::getCheckSuccessGoodsTimeSpanShow() const
{
    const qint64 now = Clock::current().nowMs();
    std::vector<const GoodsTimeSpanShowEntity*> r;
    for (const auto& rule : goodsTimeSpanShowList)
        if (PeriodCheck::inForce(rule.periodType, rule.periodTime, rule.periodDay, rule.startAt, rule.endAt, now))
            r.push_back(&rule);
    return r;
}

bool MainController::getCheckGoodsTimeSpanShow(const GoodsTimeSpanShowEntity& rule) const
{
    return PeriodCheck::inForce(rule.periodType, rule.periodTime, rule.periodDay, rule.startAt, rule.endAt, Clock::current().nowMs());
}

// ---- Categories

QCoro::Task<void> MainController::getCategoryAllList()
{
    auto read = goodsCategorySqlService->getAllList(SqlWhere().eq(QStringLiteral("isShow"), 1));
    std::vector<GoodsCategoryInfoEntity> all = co_await std::move(read);
    std::vector<GoodsCategoryInfoEntity> first;
    subCategoryMap.clear();
    // Splits one flat read into two levels: with rows 7 (no pid) and 31 (pid 7), 7 goes into the
    // top list and 31 under key 7 of the map.
    for (auto& c : all) {
        if (c.pid.isEmpty())
            first.push_back(std::move(c));
        else
            subCategoryMap[c.pid].push_back(std::move(c));
    }
    state.categoryList.set(std::move(first));
}

std::vector<GoodsCategoryInfoEntity> MainController::subCategories() const
{
    return subCategoryMap.value(state.actionCategory.get().id);
}

QCoro::Task<void> MainController::setCategoryActionId(GoodsCategoryInfoEntity category)
{
    // readGoodsPage prefers a chosen sub-category, so the old one has to go before the refresh;
    // otherwise the grid would still be filtered by it.
    state.actionSubCategory.set(GoodsCategoryInfoEntity());
    state.actionCategory.set(std::move(category));
    auto refresh = onGoodsRefresh();
    co_await std::move(refresh);
}

QCoro::Task<void> MainController::setSubCategoryAction(GoodsCategoryInfoEntity category)
{
    state.actionSubCategory.set(std::move(category));
    auto refresh = onGoodsRefresh();
    co_await std::move(refresh);
}

// Resolves a dotted path of ids by its first and last part. For "7.31" category 7 is found first;
// if 7 has sub-categories, the name is sought afresh among them under 31, and a miss gives the
// unknown-category text, not the name of 7. If 7 has none loaded, its own name stands.
QString MainController::getCategoryNameById(const QString& categoryId) const
{
    const QStringList parts = categoryId.split(QLatin1Char('.'));
    const QString head = parts.value(0);
    std::optional<QString> name;
    for (const auto& c : state.categoryList.get())
        if (c.id == head) {
            name = c.name;
            break;
        }
    if (subCategoryMap.contains(head) && parts.size() >= 2) {
        name.reset();
        for (const auto& c : subCategoryMap.value(head))
            if (c.id == parts.last()) {
                name = c.name;
                break;
            }
    }
    return name.value_or(QStringLiteral("未知分类"));
}

QCoro::Task<std::optional<GoodsCategoryInfoEntity>> MainController::getCategoryInfoById(QString id)
{
    auto read = goodsCategorySqlService->getInfoById(std::move(id));
    co_return co_await std::move(read);
}

// ---- The goods grid

QCoro::Task<std::vector<GoodsInfoEntity>> MainController::readGoodsPage()
{
    const GoodsCategoryInfoEntity& sub = state.actionSubCategory.get();
    // An empty sub-category id means none is chosen, and the main category's tree is the filter.
    const QString tree = !sub.id.isEmpty() ? sub.tree : state.actionCategory.get().tree;
    auto read = goodsSqlService->getListByCash(goodsPage, tree, Utils::cleanInput(searchText.get()));
    co_return co_await std::move(read);
}

QCoro::Task<void> MainController::onGoodsRefresh()
{
    // A page is never asked twice at once: a refresh during a load runs after it.
    if (m_goodsLoading) {
        // The caller gets control back here before fresh goods are in the list. The flag holds a
        // single request, so several refreshes in a row do not pile up.
        m_refreshAgain = true;
        co_return;
    }
    m_goodsLoading = true;
    // The controller may be destroyed while the read waits; this pointer turns null then, so it is
    // tested before a member is touched again.
    QPointer<MainController> self(this);
    goodsPage = 1;
    Q_EMIT goodsScrollToTop();
    auto read = readGoodsPage();
    std::vector<GoodsInfoEntity> list = co_await std::move(read);
    if (!self)
        co_return;
    // Released before the rerun below, which would otherwise find the flag set and turn itself
    // away.
    m_goodsLoading = false;
    // A full page is taken as a sign of more. With a page size of, say, 20, a read of 20 rows
    // keeps paging on and 19 end it; if there are exactly 20 goods, the next read comes back empty
    // and getGoodsList ends it.
    goodsHasMore = int(list.size()) >= goodsMorePageSize;
    state.goodsList.set(std::move(list));
    ++goodsPage;
    if (m_refreshAgain) {
        // Cleared first, so that a request arriving during the rerun is noted anew. The rerun
        // reads the category and search text as they are by then.
        m_refreshAgain = false;
        auto again = onGoodsRefresh();
        co_await std::move(again);
    }
}

QCoro::Task<void> MainController::getGoodsList()
{
    // Unlike a refresh, a page request during a load is dropped. Sharing m_goodsLoading with
    // onGoodsRefresh keeps goodsPage from being reset to 1 between this read and the appending of
    // its rows.
    if (m_goodsLoading)
        co_return;
    m_goodsLoading = true;
    QPointer<MainController> self(this);
    auto read = readGoodsPage();
    std::vector<GoodsInfoEntity> list = co_await std::move(read);
    if (!self)
        co_return;
    m_goodsLoading = false;
    // An empty page ends the paging and leaves the shown goods and goodsPage as they were.
    if (list.empty()) {
        goodsHasMore = false;
        co_return;
    }
    goodsHasMore = int(list.size()) >= goodsMorePageSize;
    state.goodsList.update([&](std::vector<GoodsInfoEntity>& shown) {
        shown.insert(shown.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    });
    ++goodsPage;
}

void MainController::goodsListScrollEvent(double offset, double maxExtent)
{
    if (offset == maxExtent && goodsHasMore.get())
        spawn(getGoodsList(), "goods page");
}

// ---- Searches

void MainController::searchGoods()
{
    // m_searchAction and m_searchTimer are shared with marketSearchGoods, so the latest search
    // replaces one still waiting. The text is read when the action runs, not when it is stored.
    m_searchAction = [this] {
        const QString text = Utils::cleanInput(searchText.get());
        // Twelve numeric characters are taken for a bar code and look up one goods to ring up;
        // eleven still search the grid by text.
        if (!text.isEmpty() && isNumericCode(text) && text.size() >= 12)
            spawn(searchGoodsByCode(text), "goods by bar code");
        else
            spawn(onGoodsRefresh(), "goods search");
    };
    m_searchTimer->start(debounceMs);
}

QCoro::Task<void> MainController::searchGoodsByCode(QString code)
{
    // For text that is no code the grid is refreshed, which filters by searchText and not by the
    // argument.
    if (!isNumericCode(code)) {
        auto refresh = onGoodsRefresh();
        co_await std::move(refresh);
        co_return;
    }
    QPointer<MainController> self(this);
    ToastUtils::showLoading();
    auto read = goodsSkuSqlService->getInfoByCode(code);
    std::optional<GoodsInfoEntity> goods = co_await std::move(read);
    // Dismissed before the test of self, so the loading sign goes away even when the controller is
    // gone.
    ToastUtils::dismiss();
    if (!self)
        co_return;
    if (!goods) {
        ToastUtils::toastInfo(QStringLiteral("没有找到该商品"));
        co_return;
    }
    std::optional<GoodsInfoSkuList> sku;
    if (!goods->skuList.empty())
        sku = goods->skuList.front();
    auto add = addOrderByGoods(*goods, sku);
    co_await std::move(add);
    if (self)
        searchText = QString();
}

void MainController::marketSearchGoods()
{
    m_searchAction = [this] {
        // The controller comes in as a parameter, not a capture: parameters are copied into the
        // coroutine frame, while captures die with the temporary lambda at the end of this
        // statement. QCoro starts the task at once, so self needs no test before the first
        // co_await.
        spawn([](QPointer<MainController> self) -> QCoro::Task<void> {
            const QString text = Utils::cleanInput(self->marketSearchText.get());
            if (text.isEmpty()) {
                self->state.searchGoodsList.set({});
                co_return;
            }
            // Here six numeric characters already make a bar code. Shorter or mixed text is
            // searched without a category, and its first page replaces the results.
            if (!isNumericCode(text) || text.size() < 6) {
                auto read = self->goodsSqlService->getListByCash(1, QString(), text);
                std::vector<GoodsInfoEntity> list = co_await std::move(read);
                if (self)
                    self->state.searchGoodsList.set(std::move(list));
                co_return;
            }
            auto read = self->goodsSkuSqlService->getInfoByCode(text);
            std::optional<GoodsInfoEntity> goods = co_await std::move(read);
            // A bar-code hit is appended, so goods found one after another gather in the list; a
            // miss leaves it unchanged.
            if (self && goods)
                self->state.searchGoodsList.update([&](std::vector<GoodsInfoEntity>& l) { l.push_back(*goods); });
        }(this), "market search");
    };
    m_searchTimer->start(debounceMs);
}

QCoro::Task<void> MainController::marketSearchGoodsByCode(QString code)
{
    QPointer<MainController> self(this);
    auto read = goodsSkuSqlService->getInfoByCode(code);
    std::optional<GoodsInfoEntity> goods = co_await std::move(read);
    if (!self)
        co_return;
    // The local catalogue wins: a hit goes straight onto the order with no SKU named, and the
    // backend is not asked.
    if (goods) {
        auto add = addOrderByGoods(*goods);
        co_await std::move(add);
        co_return;
    }
    ToastUtils::showLoading();
    auto fetch = getGoodsInfoByCode(code);
    std::optional<GoodsInfoEntity> library = co_await std::move(fetch);
    ToastUtils::dismiss();
    if (!self)
        co_return;
    // The dialog opens even when the fetch brought nothing; the toast is for the case that no
    // dialog host is there.
    if (auto* dialogs = CashierDialogs::find()) {
        auto open = dialogs->addGoodsDialog(library);
        co_await std::move(open);
    } else {
        ToastUtils::toastInfo(QStringLiteral("没有找到该商品"));
    }
}

QCoro::Task<std::optional<GoodsInfoEntity>> MainController::getGoodsInfoByCode(QString code)
{
    if (code.trimmed().isEmpty()) {
        ToastUtils::toastInfo(QStringLiteral("条码不能为空"));
        co_return std::nullopt;
    }
    auto fetch = goods_api::getGoodsInfoByCode(code);
    co_return co_await std::move(fetch);
}

QCoro::Task<bool> MainController::saveGoods(GoodsInfoEntity goods)
{
    QPointer<MainController> self(this);
    ToastUtils::showLoading();
    if (goods.skuList.empty()) {
        ToastUtils::dismiss();
        ToastUtils::toastInfo(QStringLiteral("更新失败"));
        co_return false;
    }
    // The same bar-code rule as the catalogue's forms: only a SKU of existing goods holds a code.
    GoodsFormFields fields;
    fields.barCode = goods.skuList.front().barCode.value_or(QString());
    auto find = goodsSkuSqlService->getInfoByCode(GoodsFormCheck::clean(fields.barCode));
    const std::optional<GoodsInfoEntity> holder = co_await std::move(find);
    if (!self)
        co_return false;
    if (holder) {
        ToastUtils::dismiss();
        ToastUtils::toastInfo(GoodsFormCheck::kDuplicateCode);
        co_return false;
    }
    // The goods and its record in one transaction.
    const std::optional<GoodsInfoEntity> stored = GoodsChanges::addGoods(std::move(goods), GoodsFormController::shopId());
    ToastUtils::dismiss();
    if (!stored) {
        ToastUtils::toastInfo(QStringLiteral("更新失败"));
        co_return false;
    }
    ToastUtils::toastInfo(QStringLiteral("添加成功"));
    co_return true;
}

QCoro::Task<void> MainController::refreshGoodsInfo(QString goodsId)
{
    QPointer<MainController> self(this);
    const auto& shown = state.goodsList.get();
    const bool inList = std::any_of(shown.begin(), shown.end(), [&](const GoodsInfoEntity& g) { return g.id == goodsId; });
    // Goods not on the grid may belong there now, at a place only a new read can tell, so the list
    // is loaded again from page 1.
    if (!inList) {
        auto refresh = onGoodsRefresh();
        co_await std::move(refresh);
        co_return;
    }
    auto read = goodsSqlService->getInfoById(goodsId);
    std::optional<GoodsInfoEntity> goods = co_await std::move(read);
    if (!self || !goods)
        co_return;
    // The row is replaced in place, which keeps the loaded pages and goodsPage as they are.
    state.goodsList.update([&](std::vector<GoodsInfoEntity>& list) {
        for (auto& g : list)
            if (g.id == goodsId)
                g = *goods;
    });
}

void MainController::delGoodsByList(const QString& goodsId)
{
    state.goodsList.update([&](std::vector<GoodsInfoEntity>& list) {
        std::erase_if(list, [&](const GoodsInfoEntity& g) { return g.id == goodsId; });
    });
}

void MainController::onSearchFocusChanged(bool hasFocus)
{
    auto* sync = SyncDataService::to();
    if (!hasFocus && sync && sync->registerType == QLatin1String("restaurant"))
        Q_EMIT requestMainFocus();
}

void MainController::onMarketSearchFocusChanged(bool hasFocus)
{
    // Leaving the box starts a countdown of marketSearchClearMs; coming back in time cancels it.
    if (!hasFocus)
        m_marketClearTimer->start(marketSearchClearMs);
    else
        m_marketClearTimer->stop();
}
