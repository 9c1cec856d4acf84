/*
 * Serves the hand-over history: date type and clerk are the filters, and listQuery() turns them
 * into the parameters of both the totals and the list call. Changing a filter goes through
 * onHandoverRecordRefresh(), which restarts at page 1 and replaces totals and rows;
 * getHandoverRecordList() then appends one page at a time. The two share m_pageIndex and
 * m_generation. A refresh raises the generation, so a reply that belongs to older filters is
 * recognised after its await and dropped as stale.
 */
#include "controller/handover/handover_record_controller.h"
#include "api/order_api.h"
#include "common/clock.h"
#include "common/registry.h"
#include "model/base/json_convert.h"
#include "service/core/logger_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QDateTime>
#include <QPointer>

namespace {
// The rows of a list reply; an element that cannot be read is left out (logged).
std::vector<HandoverWorkRecordEntity> rowsOf(const Json& page)
{
    // A reply that is no object, or has no list array, gives no rows, which the callers treat as
    // the end of the list.
    std::vector<HandoverWorkRecordEntity> rows;
    if (!page.is_object())
        return rows;
    const Json list = page.value("list", Json());
    if (!list.is_array())
        return rows;
    for (const Json& item : list) {
        if (auto r = jsonConvert.convert<HandoverWorkRecordEntity>(item))
            rows.push_back(std::move(*r));
        else
            LoggerService::log(QStringLiteral("hand-over history: a record that cannot be read: ") + jsonText(item).left(200));
    }
    return rows;
}
} // namespace

HandoverRecordController::HandoverRecordController() = default;

HandoverRecordController* HandoverRecordController::find() { return Registry::instance().find<HandoverRecordController>(); }

CashierInfoEntity HandoverRecordController::allCashiers()
{
    // The entry has a name but no id, and listQuery() relies on that: without an id it sends a
    // null cashierId.
    return CashierInfoEntity::fromJson(Json{{"employeeSnap", {{"name", "全部"}}}});
}

void HandoverRecordController::onInit()
{
    state.selectedCashier = allCashiers();
    getSearchTimeByDateTypeDesc(state.dateType.get());
    spawn(getCashierAllList(), "hand-over history clerks");
}

std::pair<qint64, qint64> HandoverRecordController::dateBounds(const QString& dateType, const QDate& today)
{
    const QTime first(0, 0, 0);
    const QTime last(23, 59, 59);
    auto range = [&](const QDate& from, const QDate& to) {
        return std::pair{QDateTime(from, first).toMSecsSinceEpoch(), QDateTime(to, last).toMSecsSinceEpoch()};
    };
    // Whole calendar days: a day of a clock change is 23 or 25 hours long.
    const QDate monthStart(today.year(), today.month(), 1);
    if (dateType == QLatin1String("today"))
        return range(today, today);
    if (dateType == QLatin1String("yesterday"))
        return range(today.addDays(-1), today.addDays(-1));
    if (dateType == QLatin1String("lastWeek"))
        return range(today.addDays(-7), today);
    // Example for 15 March 2024: month runs from 1 to 31 March, past today, and lastMonth from 1
    // to 29 February, because stepping back a day from the first of a month finds the right last
    // day in leap years too.
    if (dateType == QLatin1String("month"))
        return range(monthStart, monthStart.addMonths(1).addDays(-1));
    if (dateType == QLatin1String("lastMonth"))
        return range(monthStart.addMonths(-1), monthStart.addDays(-1));
    return {0, 0};
}

void HandoverRecordController::getSearchTimeByDateTypeDesc(const QString& dateType)
{
    const auto [from, to] = dateBounds(dateType, Clock::current().now().date());
    state.searchStartTime = from;
    state.searchEndTime = to;
}

QCoro::Task<void> HandoverRecordController::getCashierAllList()
{
    QPointer<HandoverRecordController> self(this);
    ToastUtils::showLoading();
    auto fetch = order_api::getCashierAllList();
    std::vector<CashierInfoEntity> clerks = co_await std::move(fetch);
    // Comes before the check on self so that the loading display goes away even if the controller
    // is gone.
    ToastUtils::dismiss();
    if (!self)
        co_return;
    std::vector<CashierInfoEntity> choices{allCashiers()};
    choices.insert(choices.end(), clerks.begin(), clerks.end());
    state.cashierChoices.update([&](std::vector<CashierInfoEntity>& v) { v = std::move(choices); });
}

Json HandoverRecordController::listQuery() const
{
    const auto& id = state.selectedCashier.get().id;
    return Json{{"geCreatedAt", state.searchStartTime.get()},
                {"ltCreatedAt", state.searchEndTime.get()},
                {"cashierId", id ? Json(toStd(*id)) : Json()}};
}

QCoro::Task<HandoverRecordController::LoadResult> HandoverRecordController::chooseDateType(QString dateType)
{
    state.dateType = dateType;
    getSearchTimeByDateTypeDesc(dateType);
    return onHandoverRecordRefresh();
}

QCoro::Task<HandoverRecordController::LoadResult> HandoverRecordController::chooseCashier(CashierInfoEntity cashier)
{
    state.selectedCashier = std::move(cashier);
    return onHandoverRecordRefresh();
}

QCoro::Task<HandoverRecordController::LoadResult> HandoverRecordController::onHandoverRecordRefresh()
{
    QPointer<HandoverRecordController> self(this);
    // Raising the number makes any refresh or page still under way stale; the copy is what this
    // call compares after each await.
    const quint64 generation = ++m_generation;
    m_pageIndex = 1;
    // The totals follow the same filters as the list, the clerk's among them, so that the
    // header's count and sum speak of the same hand-overs.
    const Json query = listQuery();
    auto totalsCall = order_api::getHandoverTotalAmount(query);
    HandoverWorkRecordEntity totals = co_await std::move(totalsCall);
    // self is tested first, because m_generation belongs to the controller and cannot be read once
    // that is gone.
    if (!self || generation != m_generation)
        co_return LoadResult::stale;
    auto listCall = order_api::getHandoverList(m_pageIndex, query);
    const Json page = co_await std::move(listCall);
    if (!self || generation != m_generation)
        co_return LoadResult::stale;

    // State is written only from here on, when both replies are in, so a refresh overtaken halfway
    // leaves neither new totals with old rows nor the reverse.
    std::vector<HandoverWorkRecordEntity> rows = rowsOf(page);
    state.totalInfo = std::move(totals);
    if (page.is_object() && page.value("total", Json()).is_number_integer())
        state.recordTotal = page["total"].get<qint64>();
    const bool empty = rows.empty();
    state.isDataNull = empty;
    state.recordList.update([&](std::vector<HandoverWorkRecordEntity>& v) { v = std::move(rows); });
    ++m_pageIndex;
    co_return empty ? LoadResult::noMore : LoadResult::more;
}

QCoro::Task<HandoverRecordController::LoadResult> HandoverRecordController::getHandoverRecordList()
{
    QPointer<HandoverRecordController> self(this);
    // Read but not raised: a refresh that starts during the wait makes this page stale, and its
    // rows must not be appended to the new list.
    const quint64 generation = m_generation;
    auto listCall = order_api::getHandoverList(m_pageIndex, listQuery());
    const Json page = co_await std::move(listCall);
    if (!self || generation != m_generation)
        co_return LoadResult::stale;
    std::vector<HandoverWorkRecordEntity> rows = rowsOf(page);
    if (rows.empty())
        co_return LoadResult::noMore;
    // Taken before the rows are moved out below. A page with fewer than kPageSize rows is read as
    // the last one.
    const bool full = rows.size() >= size_t(kPageSize);
    state.recordList.update([&](std::vector<HandoverWorkRecordEntity>& list) {
        list.insert(list.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    });
    ++m_pageIndex;
    co_return full ? LoadResult::more : LoadResult::noMore;
}
