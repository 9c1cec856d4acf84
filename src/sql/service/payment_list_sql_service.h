#pragma once
// One row per payment step of an order. A paid row stays paid: storing the same payment again
// (a late copy made before the backend's confirmation) never sets it back to waiting.
#include "model/order_entity.h"
#include "sql/sql_record_service.h"

class PaymentListSqlService : public SqlRecordService<OrderEntityPaymentList> {
public:
    PaymentListSqlService();

    QCoro::Task<bool> add(OrderEntityPaymentList payment);
    // Marks the payment paid with the backend's trade number; the rows changed.
    QCoro::Task<int> updateStatus(QString id, QString tradeNumber);
    QCoro::Task<std::optional<OrderEntityPaymentList>> getInfoById(QString id);
    // The paid rows of an order.
    QCoro::Task<std::vector<OrderEntityPaymentList>> getListByOrderId(QString orderId);
    // Every row of an order, whatever its status.
    QCoro::Task<int> delByOrderId(QString orderId);
    QCoro::Task<bool> delHistoryData();
};
