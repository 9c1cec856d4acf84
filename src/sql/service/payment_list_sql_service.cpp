/*
 * Stores the payment steps of orders in the paymentList table. A step is written with add,
 * confirmed with updateStatus, and from then on returned by getListByOrderId, which reads status 1
 * only. A later add of the same step cannot undo that confirmation.
 */
#include "sql/service/payment_list_sql_service.h"
#include "sql/history_purge.h"

PaymentListSqlService::PaymentListSqlService() : SqlRecordService(QStringLiteral("paymentList")) {}

QCoro::Task<bool> PaymentListSqlService::add(OrderEntityPaymentList payment)
{
    // excluded is the incoming row. Stored 1 and incoming 0 stay 1; stored 0 and incoming 1 become
    // 1. A paid row keeps trade number T1 when the copy has NULL, but takes T2 when the copy
    // brings it.
    static const std::vector<SqlUpsertSet> keepPaid{
        {QStringLiteral("status"), QStringLiteral("CASE WHEN \"paymentList\".\"status\"=1 THEN 1 ELSE excluded.\"status\" END")},
        {QStringLiteral("tradeNumber"), QStringLiteral("CASE WHEN \"paymentList\".\"status\"=1 AND excluded.\"tradeNumber\" IS NULL "
                                                       "THEN \"paymentList\".\"tradeNumber\" ELSE excluded.\"tradeNumber\" END")},
    };
    co_return guard("add", false, [&] { return table().upsert(db(), rowOf(payment), keepPaid); });
}

QCoro::Task<int> PaymentListSqlService::updateStatus(QString id, QString tradeNumber)
{
    // Status and trade number change in one statement, so no reader sees one without the other.
    return updateWhere({{"status", 1}, {"tradeNumber", toStd(tradeNumber)}}, SqlWhere().eq("id", toStd(id)), SqlConflict::none,
                       "updateStatus");
}

QCoro::Task<std::optional<OrderEntityPaymentList>> PaymentListSqlService::getInfoById(QString id) { return byId(std::move(id)); }

QCoro::Task<std::vector<OrderEntityPaymentList>> PaymentListSqlService::getListByOrderId(QString orderId)
{
    return listWhere(SqlWhere().eq("orderId", toStd(orderId)).eq("status", 1), {}, -1, 0, "getListByOrderId");
}

QCoro::Task<int> PaymentListSqlService::delByOrderId(QString orderId)
{
    return deleteWhere(SqlWhere().eq("orderId", toStd(orderId)), "delByOrderId");
}

QCoro::Task<bool> PaymentListSqlService::delHistoryData() { co_return HistoryPurge::paymentList(); }
