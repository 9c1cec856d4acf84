/*
 * Reads what one shift is computed from and sorts the prepayments by the till that took them. The
 * prepayment ids on closed orders of both lists are looked up together among the payment marks.
 * The resulting set decides which prepayments stay on this till's orders and which ones, on sales
 * closed elsewhere, are added as separate rows.
 */
#include "controller/handover/shift_rows.h"
#include "sql/service/member_card_charge_record_sql_service.h"
#include "sql/service/member_charge_record_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql/service/till_mark_sql_service.h"
#include <utility>

HandoverFigures::Inputs ShiftRows::readIn(qint64 start, qint64 end, const QString& terminalId)
{
    using Kind = TillMarkSqlService::Kind;
    const auto isPrepayment = &TillMarkSqlService::isPrepayment;
    HandoverFigures::Inputs in;
    const OrderSqlService orders;
    in.orders = orders.takenHereIn(start, end);
    const std::vector<OrderEntity> elsewhere = orders.prepaidElsewhereIn(start, end);

    // Which of the prepayments on these sales this till took.
    std::vector<QString> prepaid;
    // as_const gives both pointers the same const type, which the braced list needs to deduce its
    // element type.
    for (const std::vector<OrderEntity>* list : {&std::as_const(in.orders), &elsewhere})
        for (const OrderEntity& o : *list)
            if (o.status == QLatin1String("closed"))
                for (const OrderEntityPaymentList& p : o.paymentList)
                    if (isPrepayment(p) && p.id)
                        prepaid.push_back(*p.id);
    const QSet<QString> mine = TillMarkSqlService().markedIn(Kind::payment, prepaid);
    // A prepayment without an id cannot be matched to a mark, so it counts as taken elsewhere.
    const auto takenHere = [&mine](const OrderEntityPaymentList& p) { return p.id && mine.contains(*p.id); };

    // The order itself stays: one closed with 70 in cash and a prepayment of 30 marked at another
    // till keeps its 70.
    for (OrderEntity& o : in.orders)
        if (o.status == QLatin1String("closed"))
            std::erase_if(o.paymentList, [&](const OrderEntityPaymentList& p) { return isPrepayment(p) && !takenHere(p); });
    for (const OrderEntity& o : elsewhere)
        for (const OrderEntityPaymentList& p : o.paymentList)
            if (isPrepayment(p) && takenHere(p)) {
                // Works on a copy, as the source list is const; the row leaves its order here, so
                // it carries the order's id.
                OrderEntityPaymentList row = p;
                row.orderId = o.id;
                in.prepayments.push_back(std::move(row));
            }
    in.recharges = MemberChargeRecordSqlService().workTimeRangeIn(start, end, terminalId);
    in.cardRecharges = MemberCardChargeRecordSqlService().workTimeRangeIn(start, end, terminalId);
    // The empty condition means that neither the time range nor the terminal narrows this read.
    in.statistics = SaleStatisticSqlService().listIn(SqlWhere());
    return in;
}
