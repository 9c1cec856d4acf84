#pragma once
// Order, clerk-list and hand-over calls. None of them throws: a failure is reported and the
// empty result (null, an empty list, a record of defaults) comes back.
#include "model/cashier_info_entity.h"
#include "model/handover_work_record_entity.h"
#include "model/order_entity.h"
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace order_api {
// The table's open order, null when it has none. Tried up to four times, 10 s apart, with a
// 2 s connect time-out.
QCoro::Task<std::optional<OrderEntity>> getInfoByTableId(QString tableId);
// The same question, telling "the table has no open order there" (reached, no order) from "the
// backend could not be asked" (not reached; reported like getInfoByTableId).
struct TableOrderLookup {
    bool reached = false;
    std::optional<OrderEntity> order;
};
QCoro::Task<TableOrderLookup> findOpenOrderOfTable(QString tableId);
QCoro::Task<std::optional<OrderEntity>> getOrderIInfoById(QString orderId);
QCoro::Task<std::optional<OrderEntity>> getInfoByOrderNo(QString orderNo);
// Pages of 20. query: {"geCreatedAt": ms} and optionally {"memberId"}.
QCoro::Task<std::vector<OrderEntity>> getOrderList(int page, Json query);

// The shop's clerks.
QCoro::Task<std::vector<CashierInfoEntity>> getCashierAllList();
// The page object {"list", "total"} unchanged, or null. query: {"geCreatedAt", "ltCreatedAt", "cashierId"}.
QCoro::Task<Json> getHandoverList(int page, Json query);
// The totals of a time range {"geCreatedAt", "ltCreatedAt"}; a record of defaults on failure.
QCoro::Task<HandoverWorkRecordEntity> getHandoverTotalAmount(Json query);
} // namespace order_api
