#pragma once
// "/handover-record": the shop's past hand-overs as the backend keeps them, by date range and
// clerk, with their number and total takings. Filters changed in quick succession start
// refreshes whose replies may come back in any order; only the latest one's replies are kept.
#include "common/controller.h"
#include "common/json.h"
#include "state/handover/handover_record_state.h"
#include <QDate>
#include <qcoro/qcorotask.h>

// How a refresh or a load of the list ended, for its footer; stale when a later refresh
// replaced it.
enum class HandoverLoadResult { more, noMore, stale };

class HandoverRecordController : public Controller {
    Q_OBJECT
public:
    static inline const QString route = QStringLiteral("/handover-record");
    static constexpr int kPageSize = 20;

    using LoadResult = HandoverLoadResult;

    HandoverRecordController();
    static HandoverRecordController* find();

    void onInit() override;

    // The bounds of a date range by its name ("today", "yesterday", "lastWeek", "month",
    // "lastMonth"; 0 and 0 for any other), in calendar days of the local clock.
    void getSearchTimeByDateTypeDesc(const QString& dateType);
    static std::pair<qint64, qint64> dateBounds(const QString& dateType, const QDate& today);
    QCoro::Task<void> getCashierAllList();

    // The filters, each followed by a refresh.
    QCoro::Task<LoadResult> chooseDateType(QString dateType);
    QCoro::Task<LoadResult> chooseCashier(CashierInfoEntity cashier);

    // The totals and the first page again; the next page.
    QCoro::Task<LoadResult> onHandoverRecordRefresh();
    QCoro::Task<LoadResult> getHandoverRecordList();
    // The query of the list and of the totals.
    Json listQuery() const;

    int pageIndex() const { return m_pageIndex; }

    HandoverRecordState state;

    // The clerk entry that stands for every clerk.
    static CashierInfoEntity allCashiers();

private:
    int m_pageIndex = 1;
    quint64 m_generation = 0;
};
