#pragma once
// The history purge of the data-sync page: rows older than a fixed age leave six tables. Orders
// and online orders go only when final; sub-orders and payment rows only when their order is
// gone or final (never under an open table or a part-paid order); of the sync queue only the
// incoming records and those set aside go, never a sale still waiting for upload. The marks of
// what this till took ("tillMark") go with the orders and payment rows they mark.
#include <qcoro/qcorotask.h>

namespace HistoryPurge {
constexpr qint64 kDayMs = 86400000;
// Each: true when it deleted at least one row; false when none or on failure (logged).
bool netOrder();
bool orders();
bool subOrders();
bool printerTaskRecord();
bool paymentList();
bool syncData();
// The page's sequence: netOrder, orders, subOrders, printer_task_record, paymentList, syncData.
QCoro::Task<void> runAll();
} // namespace HistoryPurge
