#pragma once
// The batches of dishes, refunds, pre-orders ("subscribe") and merged orders of a table's
// master order, tied to it by masterId.
#include "sql/service/order_rows.h"
#include "sql/sql_delayed_batch.h"

class SubOrderSqlService : public OrderRowsService {
public:
    static constexpr qint64 kBatchDelayMs = 500;

    SubOrderSqlService();
    ~SubOrderSqlService() override;

    QCoro::Task<bool> add(OrderEntity order);
    QCoro::Task<bool> addReplace(OrderEntity order);
    // Every column of the sub-order id from the record (stored when the till lacks it, as a
    // pushed change is).
    QCoro::Task<bool> updateInfoById(QString id, OrderEntity order);
    // Queues the sub-order; the burst is written 500 ms after its last call, in one transaction
    // (an order queued twice: the later state wins; a failed write is tried again).
    void batchUpdate(OrderEntity order);
    bool flush() { return m_batch.flushNow(); }

    QCoro::Task<std::optional<OrderEntity>> getInfoById(QString id);
    QCoro::Task<std::vector<OrderEntity>> getAllListByMasterId(QString masterId);
    QCoro::Task<std::vector<OrderEntity>> getSubscribeListByMasterId(QString masterId);
    // Moves the pre-orders of the old master order to the new one.
    QCoro::Task<void> updateSubscribeListOrderId(QString newMasterId, QString oldMasterId);
    QCoro::Task<int> getSubOrderNum(QString masterId);
    QCoro::Task<bool> delHistoryData();

private:
    SqlDelayedBatch<OrderEntity> m_batch;
};
