/*
 * Runs the stock query, the goods search and the documents collected line by line. Searches note
 * their kind in m_pending and restart one shared timer, whose timeout starts runSearch. A pick
 * goes through setGoodsInfo, which adds a line to state.selectedGoodsList and stores its batch or
 * stock in m_skuBatchMap under the same id; submit builds the request from them and removes the
 * sent lines on success. Code that resumes after a wait checks a QPointer before touching members,
 * and generation counters tell it whether a newer load, search or document has taken over.
 */
#include "controller/stock/main_stock_controller.h"
#include "api/goods_api.h"
#include "common/clock.h"
#include "common/registry.h"
#include "controller/stock/stock_dialogs.h"
#include "controller/stock/stock_quantity_entry.h"
#include "model/base/json_read_error.h"
#include "service/core/logger_service.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "sql/sql_where.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <utility>

namespace {
// Takes digits and dots with an optional leading minus, provided the text is long enough; sign and
// dots count towards the length. With minLength 6, "690123" is a code, while "69012" is searched
// as a word.
bool isCode(const QString& text, int minLength)
{
    static const QRegularExpression code(QStringLiteral("^-?[0-9.]+$"));
    return text.size() >= minLength && code.match(text).hasMatch();
}

// The backend's stock of a SKU: a number or a numeric text; anything else counts as 0.
double stockOf(const Json& v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string())
        if (auto d = Decimal::parseText(QString::fromStdString(v.get<std::string>())))
            return d->toDouble();
    return 0.0;
}
} // namespace

MainStockController::MainStockController()
{
    m_searchTimer = Clock::current().createTimer(this);
    // A single shot lets a burst of typing end in one search, since each further start begins the
    // delay anew.
    m_searchTimer->setSingleShot(true);
    connect(m_searchTimer, &Timer::timeout, this, [this] { spawn(runSearch(), "stock search"); });
}

MainStockController* MainStockController::find() { return Registry::instance().find<MainStockController>(); }

Observable<QString>& MainStockController::searchTextOf(int tab)
{
    switch (tab) {
    case stockInTab: return stockInSearchText;
    case stockOutTab: return stockOutSearchText;
    case stocktakingTab: return stocktakingSearchText;
    default: return querySearchText;
    }
}

void MainStockController::onInit()
{
    Controller::onInit();
    spawn(getCategoryAllList(), "stock categories");
}

void MainStockController::tabChosen()
{
    spawn(getCategoryAllList(), "stock categories");
    // getGoodsStockList sets m_queried itself, so a load already started by a search or a scan
    // also counts, and opening the tab does not replace it.
    if (!m_queried)
        spawn(getGoodsStockList(1), "stock query");
}

QCoro::Task<void> MainStockController::getGoodsStockList(int page)
{
    QPointer<MainStockController> self(this);
    // The number is taken before the wait and compared after it. If loads 1 and 2 overlap, reply 1
    // finds the counter at 2 and leaves rows, pages and isLoading to load 2, whichever reply comes
    // first.
    const quint64 generation = ++m_queryGeneration;
    m_queried = true;
    state.isLoading = true;
    // Set at each load, because querySearch replaces the whole object when the search box is
    // empty.
    m_queryParams["isStock"] = 1;
    m_queryParams["isExtendUnit"] = 0;
    auto call = goods_api::getGoodsStockList(page, m_queryParams);
    const Json reply = co_await std::move(call);
    if (!self || generation != m_queryGeneration)
        co_return; // a newer load shows its own rows
    // A reply without a list leaves the earlier rows and page count standing; only the loading
    // flag is cleared.
    if (reply.is_object() && reply.contains("list") && reply["list"].is_array()) {
        std::vector<GoodsStockSkuInfoEntity> rows;
        for (const Json& e : reply["list"]) {
            try {
                rows.push_back(GoodsStockSkuInfoEntity::fromJson(e));
            } catch (const JsonReadError& err) {
                LoggerService::log(QStringLiteral("库存查询: 无法读取的行 %1").arg(QString::fromUtf8(err.what())));
            }
        }
        state.stockSkuList.set(std::move(rows));
        if (reply.contains("pages") && reply["pages"].is_number())
            state.pages = int(reply["pages"].get<double>());
    }
    state.isLoading = false;
}

void MainStockController::marketSearchGoods()
{
    m_pending = Search::query;
    m_searchTimer->start(kSearchDelayMs);
}

void MainStockController::localMarketSearchGoods(QString text)
{
    m_pending = Search::local;
    m_localText = std::move(text);
    m_searchTimer->start(kSearchDelayMs);
}

QCoro::Task<void> MainStockController::runSearch()
{
    // The request is taken and reset in one step. Once a local search is running, clearSearch
    // therefore finds nothing pending and drops its result through the generation instead of
    // stopping the timer.
    const Search which = std::exchange(m_pending, Search::none);
    if (which == Search::query) {
        auto t = querySearch();
        co_await std::move(t);
    } else if (which == Search::local) {
        auto t = localSearch(m_localText);
        co_await std::move(t);
    }
}

QCoro::Task<void> MainStockController::querySearch()
{
    QString text = querySearchText.get().trimmed();
    // trimmed() strips white space at the ends only; this also removes ideographic spaces (U+3000)
    // inside the text.
    text.remove(QChar(0x3000));
    if (text.isEmpty()) {
        m_queryParams = Json::object();
    } else if (isCode(text, kQueryCodeMinLength)) {
        // One key at a time: the backend wants both to match, so a word left from an earlier
        // search would hide the scanned goods.
        m_queryParams.erase("searchWord");
        m_queryParams["barcode"] = text.toStdString();
    } else {
        m_queryParams.erase("barcode");
        m_queryParams["searchWord"] = text.toStdString();
    }
    auto t = getGoodsStockList(1);
    co_await std::move(t);
}

QCoro::Task<void> MainStockController::localSearch(QString text)
{
    QPointer<MainStockController> self(this);
    // Counted up even for an empty text, so that a search still running cannot refill the list
    // emptied here.
    const quint64 generation = ++m_searchGeneration;
    if (text.isEmpty()) {
        state.searchGoodsList.set({});
        co_return;
    }
    if (isCode(text, kLocalCodeMinLength)) {
        GoodsSkuSqlService skus;
        auto find = skus.getInfoByCode(text);
        std::optional<GoodsInfoEntity> found = co_await std::move(find);
        if (self && found && generation == m_searchGeneration)
            state.searchGoodsList.update([&](std::vector<GoodsInfoEntity>& l) { l.push_back(std::move(*found)); });
        co_return;
    }
    GoodsSqlService goods;
    auto read = goods.getListByCash(1, QString(), text);
    std::vector<GoodsInfoEntity> rows = co_await std::move(read);
    if (self && generation == m_searchGeneration)
        state.searchGoodsList.set(std::move(rows));
}

void MainStockController::clearSearch()
{
    // Only a waiting local search is cancelled. The timer is shared, so stopping it regardless
    // would also lose a pending stock query.
    if (m_pending == Search::local) {
        m_pending = Search::none;
        m_searchTimer->stop();
    }
    ++m_searchGeneration;
    state.searchGoodsList.set({});
}

void MainStockController::keyboardSearchGoods(QString code)
{
    if (state.tabIndex.get() == queryTab) {
        querySearchText = code;
        marketSearchGoods();
        return;
    }
    // The lambda captures nothing: its parameters are kept in the coroutine's frame, whereas
    // captures would live in the closure, which is destroyed when this function returns, possibly
    // before the lookup ends.
    auto pick = [](QPointer<MainStockController> self, QString code) -> QCoro::Task<void> {
        GoodsSkuSqlService skus;
        auto find = skus.getInfoByCode(code);
        std::optional<GoodsInfoEntity> found = co_await std::move(find);
        if (!self || !found)
            co_return;
        auto t = self->setGoodsInfo(std::move(*found), false);
        co_await std::move(t);
    };
    spawn(pick(QPointer<MainStockController>(this), std::move(code)), "stock scan");
}

QCoro::Task<void> MainStockController::getCategoryAllList()
{
    QPointer<MainStockController> self(this);
    GoodsCategorySqlService sql;
    auto read = sql.getAllList();
    std::vector<GoodsCategoryInfoEntity> all;
    try {
        all = co_await std::move(read);
    } catch (const std::exception& e) {
        // A failed read ends here, before the list is set, so the categories shown earlier stay.
        LoggerService::log(QStringLiteral("库存分类读取失败: %1").arg(QString::fromUtf8(e.what())));
        co_return;
    }
    if (!self)
        co_return;
    std::erase_if(all, [](const GoodsCategoryInfoEntity& c) { return !c.pid.isEmpty(); });
    state.categoryList.set(std::move(all));
}

void MainStockController::setCategoryActionId(GoodsCategoryInfoEntity category)
{
    state.selectedCategory.set(std::move(category));
    spawn(onGoodsRefresh(), "stock goods");
}

QCoro::Task<void> MainStockController::onGoodsRefresh()
{
    Q_EMIT goodsScrollToTop();
    // Copied before the load, so that the page requests keep to this category even if another is
    // selected meanwhile.
    const QString tree = state.selectedCategory.get().tree;
    auto t = goodsPages.refresh([tree](int page) {
        GoodsSqlService sql;
        return sql.getOpenStockList(page, tree);
    });
    co_await std::move(t);
}

QCoro::Task<void> MainStockController::getGoodsList()
{
    const QString tree = state.selectedCategory.get().tree;
    auto t = goodsPages.loadMore([tree](int page) {
        GoodsSqlService sql;
        return sql.getOpenStockList(page, tree);
    });
    co_await std::move(t);
}

bool MainStockController::listed(const QString& lineId) const
{
    const auto& lines = state.selectedGoodsList.get();
    return std::any_of(lines.begin(), lines.end(), [&](const GoodsInfoEntity& l) { return l.id == lineId; });
}

// Settles the spec, the base SKU, the batch or stock and the quantity, in that order: the line id
// comes from the base SKU, and the stock is requested for that id. The map and the list are
// written together at the end, so each early return leaves the document unchanged.
QCoro::Task<void> MainStockController::setGoodsInfo(GoodsInfoEntity goods, bool isStocktaking)
{
    QPointer<MainStockController> self(this);
    const quint64 document = m_documentGeneration;
    // The pick's document is gone when the tab was chosen again meanwhile (its lines emptied).
    auto gone = [&] { return !self || m_documentGeneration != document; };
    // Checked before each dialog and at the end: a SKU is one line, and what its pick stored
    // for the stocktaking stays with that line.
    auto already = [&](const QString& id) {
        // This also shows the message, so the conditions below ask it last: a cancelled or
        // outdated pick ends silently.
        if (!listed(id))
            return false;
        ToastUtils::toastInfo(QStringLiteral("商品已存在"));
        return true;
    };
    if (!goods.skuSnap.empty()) {
        StockDialogs* dialogs = StockDialogs::find();
        if (!dialogs)
            co_return;
        auto ask = dialogs->goodsOnlySkuDialog(goods.id);
        std::optional<GoodsInfoSkuList> sku = co_await std::move(ask);
        if (gone() || !sku)
            co_return;
        // From here on the chosen SKU is the only one offered, so the base lookup and the quantity
        // dialog deal with it alone.
        goods.skuList = {std::move(*sku)};
    }
    if (goods.skuList.empty()) {
        ToastUtils::toastInfo(QStringLiteral("商品查询失败"));
        co_return;
    }
    // The line's SKU: the base unit the quantity dialog counts in. A scanned extra unit (a box's
    // bar code) comes alone; its goods' base SKU is read from the catalogue, so that the box
    // books its pieces on the base SKU and stocktaking compares them with the base SKU's stock.
    GoodsInfoSkuList base = StockQuantityEntry::baseSkus(goods.skuList).front();
    std::optional<GoodsInfoSkuList> readBase;
    if (!StockQuantityEntry::hasBaseSku(goods.skuList)) {
        const QString goodsId = base.productId && !base.productId->isEmpty() ? *base.productId : goods.id;
        GoodsSkuSqlService skus;
        auto read = skus.getAllList(SqlWhere().eq(QStringLiteral("productId"), toStd(goodsId)).eq(QStringLiteral("isExtendUnit"), 0));
        const std::vector<GoodsInfoSkuList> found = co_await std::move(read);
        if (gone())
            co_return;
        // If the catalogue has no base SKU, the offered unit itself remains the line's SKU.
        // readBase then stays empty, and StockQuantityEntry falls back on the same unit.
        if (!found.empty()) {
            readBase = found.front();
            base = *readBase;
        }
    }
    // The base SKU's id identifies the line, so a box and a single piece of the same SKU share
    // one. Scanning the box when the piece is already listed ends here, before the batch and
    // quantity dialogs open.
    const QString lineId = base.id.value_or(QString());
    if (already(lineId))
        co_return;

    GoodsStockBatchNumberEntity batch;
    // Shelf-life goods are counted against one chosen batch; in the other cases the SKU's whole
    // stock is the figure to compare with.
    if (isStocktaking && goods.shelfSwitch == 1) {
        GoodsStockSkuInfoEntity sku;
        sku.skuId = lineId;
        sku.name = goods.name;
        sku.unitName = base.skuUnitName && !base.skuUnitName->isEmpty() ? base.skuUnitName : std::optional<QString>(goods.unitName);
        sku.barCode = base.barCode;
        sku.salePrice = base.salePrice;
        sku.costPrice = base.costPrice;
        sku.spuCode = goods.spuCode;
        sku.shopId = goods.shopId;
        sku.specSnap = base.specSnap;
        StockDialogs* dialogs = StockDialogs::find();
        if (!dialogs)
            co_return;
        auto ask = dialogs->goodsStockDistributionDialog(sku, true);
        std::optional<GoodsStockBatchNumberEntity> chosen = co_await std::move(ask);
        if (gone() || !chosen || already(lineId))
            co_return;
        batch = std::move(*chosen);
    } else {
        auto fetch = goods_api::getGoodsStockBySkuId(lineId);
        const Json stock = co_await std::move(fetch);
        if (gone())
            co_return;
        // Null has to be caught before stockOf, which would turn a failed request into a stock of
        // 0.
        if (stock.is_null()) {
            ToastUtils::toastInfo(QStringLiteral("库存查询失败"));
            co_return;
        }
        if (already(lineId))
            co_return;
        batch.stockNumber = stockOf(stock);
    }

    StockDialogs* dialogs = StockDialogs::find();
    if (!dialogs)
        co_return;
    auto ask = dialogs->goodsStockOutInDialog(goods, readBase);
    std::optional<GoodsInfoEntity> line = co_await std::move(ask);
    // The list may have gained this SKU while the quantity dialog was open, so it is tested once
    // more, now with the id under which the line is stored.
    if (gone() || !line || already(line->id))
        co_return;
    // Stored before the list changes: the next statement moves the line away together with its id,
    // and whoever is notified of the new line already finds its batch.
    m_skuBatchMap[line->id] = std::move(batch);
    state.selectedGoodsList.update([&](std::vector<GoodsInfoEntity>& l) { l.push_back(std::move(*line)); });
}

void MainStockController::setLineNumber(const QString& lineId, double number)
{
    // A quantity of zero or less takes the line out together with its batch entry.
    if (number <= 0) {
        removeLine(lineId);
        return;
    }
    state.selectedGoodsList.update([&](std::vector<GoodsInfoEntity>& l) {
        for (GoodsInfoEntity& g : l)
            if (g.id == lineId)
                g.stockNumber = Num(number);
    });
}

void MainStockController::removeLine(const QString& lineId)
{
    m_skuBatchMap.erase(lineId);
    state.selectedGoodsList.update([&](std::vector<GoodsInfoEntity>& l) { std::erase_if(l, [&](const GoodsInfoEntity& g) { return g.id == lineId; }); });
}

QCoro::Task<bool> MainStockController::goodsBatchInStock() { return submit(Document::in); }
QCoro::Task<bool> MainStockController::goodsBatchOutStock() { return submit(Document::out); }
QCoro::Task<bool> MainStockController::goodsStocktaking() { return submit(Document::counting); }

QCoro::Task<bool> MainStockController::submit(Document kind)
{
    if (state.submitting.get())
        co_return false; // the document is on its way already
    // A copy, because the list can change during the request; it also records which lines to
    // remove afterwards.
    const std::vector<GoodsInfoEntity> lines = state.selectedGoodsList.get();
    if (auto why = StockDocuments::refusal(lines, kind == Document::counting)) {
        ToastUtils::toastInfo(*why);
        co_return false;
    }
    QPointer<MainStockController> self(this);
    // Set before the first wait, so that a second press during the request is turned away above.
    state.submitting = true;
    ToastUtils::showLoading();
    bool ok = false;
    if (kind == Document::counting) {
        auto t = goods_api::goodsStocktaking(StockDocuments::stocktaking(lines, m_skuBatchMap));
        ok = co_await std::move(t);
    } else {
        const qint64 now = Clock::current().nowMs();
        GoodsInOutStockEntity doc = StockDocuments::inOut(kind == Document::in ? QStringLiteral("other") : QStringLiteral("other-out"), now, lines);
        auto t = kind == Document::in ? goods_api::goodsBatchInStock(std::move(doc)) : goods_api::goodsBatchOutStock(std::move(doc));
        ok = co_await std::move(t);
    }
    // Comes before the check of self, so that the loading display is closed even when the
    // controller is gone.
    ToastUtils::dismiss();
    if (!self)
        co_return ok;
    state.submitting = false;
    if (!ok)
        co_return false; // the lines stay for another try; the call said why
    ToastUtils::toastSuccess(kind == Document::in    ? QStringLiteral("入库成功，详情请查看后台")
                             : kind == Document::out ? QStringLiteral("出库成功，详情请查看后台")
                                                     : QStringLiteral("盘点成功，详情请查看后台"));
    // The lines that went; one picked while the document was on its way stays.
    std::set<QString> sent;
    // If A and B were sent and C was picked meanwhile, sent holds A and B, and the list keeps C.
    for (const GoodsInfoEntity& g : lines)
        sent.insert(g.id);
    if (kind == Document::counting)
        std::erase_if(m_skuBatchMap, [&](const auto& e) { return sent.count(e.first) > 0; });
    state.selectedGoodsList.update([&](std::vector<GoodsInfoEntity>& l) { std::erase_if(l, [&](const GoodsInfoEntity& g) { return sent.count(g.id) > 0; }); });
    co_return true;
}

QCoro::Task<bool> MainStockController::chooseTab(int tab)
{
    QPointer<MainStockController> self(this);
    if (!state.selectedGoodsList.get().empty()) {
        StockDialogs* dialogs = StockDialogs::find();
        if (!dialogs)
            co_return false;
        auto ask = dialogs->confirmDialog(QStringLiteral("商品不是空的，确认切换吗？确认会清空已选商品！"));
        const bool yes = co_await std::move(ask);
        if (!self || !yes)
            co_return false;
    }
    // Counted up also when the shown tab is chosen again, since its lines are emptied too; a pick
    // waiting in a dialog then gives up instead of adding to the new document.
    ++m_documentGeneration;
    state.selectedGoodsList.set({});
    m_skuBatchMap.clear();
    // The tab changes last, so that observers of tabIndex already find an empty document.
    state.tabIndex = tab;
    co_return true;
}
