/*
 * Reads and writes the orders table: whole rows in, filtered lists out. Shift lists compare a time
 * column with workStart, some paidTime and some updatedAt, so an order can be in one list and not
 * in another. getOpeningTableOrders reads on the database worker. takenHereIn and
 * prepaidElsewhereIn split paid orders by the till mark and let errors reach the caller.
 */
#include "sql/service/order_sql_service.h"
#include "common/clock.h"
#include "sql/history_purge.h"
#include "sql/service/till_mark_sql_service.h"

namespace {
const QString kStatus = QStringLiteral("status");
const QString kCreatedAt = QStringLiteral("createdAt");
const QString kUpdatedAt = QStringLiteral("updatedAt");
const QString kPaidTime = QStringLiteral("paidTime");
} // namespace

OrderSqlService::OrderSqlService() : OrderRowsService(QStringLiteral("orders"), false) {}

QCoro::Task<bool> OrderSqlService::add(OrderEntity order) { return insertOk(std::move(order)); }

QCoro::Task<bool> OrderSqlService::updateInfoById(OrderEntity order)
{
    // The new stamp decides the lists: with workStart 1000, an opening order last updated at 900
    // is in getAllOpeningList; stamped 1200, it leaves that list and shows in getList.
    order.updatedAt = Clock::current().nowMs();
    return insertOk(std::move(order), SqlConflict::replace, "updateInfoById");
}

QCoro::Task<bool> OrderSqlService::delById(QString id)
{
    co_return (co_await deleteById(std::move(id))) > 0;
}

QCoro::Task<std::optional<OrderEntity>> OrderSqlService::getInfoById(QString id) { return byId(std::move(id)); }

QCoro::Task<std::optional<OrderEntity>> OrderSqlService::getInfoByTableId(QString tableId, QString status)
{
    return firstWhere(SqlWhere().eq("tableId", toStd(tableId)).eq(kStatus, toStd(status)), {{kCreatedAt, true}}, "getInfoByTableId");
}

QCoro::Task<std::vector<OrderEntity>> OrderSqlService::getOpeningTableOrders()
{
    // A fresh service in the job: the caller's may be gone when the worker gets to it.
    std::function<std::vector<OrderEntity>(SqlConnection&)> job = [](SqlConnection& c) {
        const OrderSqlService s;
        // An opening order may have no table; notNull keeps those out.
        const auto rows = s.table().select(c, SqlWhere().eq(kStatus, "opening").notNull(QStringLiteral("tableId")), {{kCreatedAt, true}});
        return s.read(rows, false, "getOpeningTableOrders"); // a row that cannot be read is left out (logged)
    };
    // An exception thrown in the job comes out at the co_await, so this try covers the worker's
    // read as well as handing the job over.
    try {
        auto t = SqlDatabase::current().inWorker(std::move(job));
        co_return co_await std::move(t);
    } catch (const std::exception& e) {
        logError("getOpeningTableOrders", e);
        co_return std::vector<OrderEntity>{};
    }
}

QCoro::Task<std::vector<OrderEntity>> OrderSqlService::getAllListByStatus(QString status)
{
    return listWhere(SqlWhere().eq(kStatus, toStd(status)), {}, -1, 0, "getAllListByStatus");
}

QCoro::Task<std::vector<OrderEntity>> OrderSqlService::getWorkTimeRangeAllList(qint64 workStart)
{
    // No upper bound and no test of the till mark: other tills' orders kept here are listed too.
    return listWhere(SqlWhere().ge(kPaidTime, workStart), {{kPaidTime, true}}, -1, 0, "getWorkTimeRangeAllList");
}

std::vector<OrderEntity> OrderSqlService::takenHereIn(qint64 workStart, qint64 end) const
{
    // Half-open range: with 1000 to 2000, an order paid at 1000 counts and one paid at 2000 falls
    // to the next shift, so none is counted twice.
    SqlWhere where;
    where.ge(kPaidTime, workStart).lt(kPaidTime, end);
    return listIn(TillMarkSqlService::marked(where, QStringLiteral("id"), TillMarkSqlService::Kind::order), {{kPaidTime, true}});
}

std::vector<OrderEntity> OrderSqlService::prepaidElsewhereIn(qint64 workStart, qint64 end) const
{
    SqlWhere where;
    // (the payment rows are kept as compact JSON text: a prepayment's row holds this)
    where.ge(kPaidTime, workStart).lt(kPaidTime, end).eq(kStatus, "closed").contains(QStringLiteral("paymentList"), QStringLiteral("\"isPrePay\":1"));
    // The opposite mark test to takenHereIn, so for the same times no order is in both lists.
    return listIn(TillMarkSqlService::notMarked(where, QStringLiteral("id"), TillMarkSqlService::Kind::order), {{kPaidTime, true}});
}

QCoro::Task<std::vector<OrderEntity>> OrderSqlService::getList(int page, qint64 workStart)
{
    return pageWhere(page, kPageSize, SqlWhere().ge(kUpdatedAt, workStart).ne(kStatus, "poster"), {{kCreatedAt, true}});
}

QCoro::Task<std::vector<OrderEntity>> OrderSqlService::getAllOpeningList(qint64 workStart)
{
    return listWhere(SqlWhere().lt(kUpdatedAt, workStart).in(kStatus, {"opening", "poster"}), {{kUpdatedAt, true}}, -1, 0,
                     "getAllOpeningList");
}

QCoro::Task<std::vector<OrderEntity>> OrderSqlService::getBackCheckoutOrderList(int page, qint64 workStart)
{
    // Chosen by paidTime but sorted by updatedAt; a refund, even a partial one, takes the order
    // out.
    return pageWhere(page, kBackCheckoutPageSize, SqlWhere().ge(kPaidTime, workStart).eq("refundAmount", 0).eq(kStatus, "closed"),
                     {{kUpdatedAt, true}}, "getBackCheckoutOrderList");
}

QCoro::Task<std::vector<OrderEntity>> OrderSqlService::getAllRefundListByMasterId(QString orderId)
{
    return listWhere(SqlWhere().eq("masterId", toStd(orderId)).eq(kStatus, "refund"), {{kCreatedAt, true}}, -1, 0,
                     "getAllRefundListByMasterId");
}

QCoro::Task<std::vector<OrderEntity>> OrderSqlService::getPickupOrderListByCode(QString code)
{
    // Only closed orders with claimStatus 0; if more than 20 share the code, the oldest are cut
    // off.
    return listWhere(SqlWhere().eq("claimNo", toStd(code)).eq(kStatus, "closed").eq("claimStatus", 0), {{kCreatedAt, true}},
                     kPickupLimit, 0, "getPickupOrderListByCode");
}

QCoro::Task<bool> OrderSqlService::delHistoryData() { co_return HistoryPurge::orders(); }
