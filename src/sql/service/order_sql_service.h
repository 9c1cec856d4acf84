#pragma once
// The till's orders: settled, held ("poster"), open at a table ("opening"), refunded, fetched.
#include "sql/service/order_rows.h"

class OrderSqlService : public OrderRowsService {
public:
    static constexpr int kPageSize = 30;
    static constexpr int kBackCheckoutPageSize = 20;
    static constexpr int kPickupLimit = 20;

    OrderSqlService();

    // Insert or replace the whole row.
    QCoro::Task<bool> add(OrderEntity order);
    // The whole row with updatedAt now (the caller's record keeps its own); inserted when new.
    QCoro::Task<bool> updateInfoById(OrderEntity order);
    QCoro::Task<bool> delById(QString id);
    QCoro::Task<std::optional<OrderEntity>> getInfoById(QString id);
    // The newest order of the table in that status.
    QCoro::Task<std::optional<OrderEntity>> getInfoByTableId(QString tableId, QString status);
    // Every open ("opening") order of a table, newest first, read and decoded on the database
    // worker (the table floor's reload); an empty list on failure (logged).
    QCoro::Task<std::vector<OrderEntity>> getOpeningTableOrders();

    // Lists; the shift start is a lower bound in milliseconds.
    QCoro::Task<std::vector<OrderEntity>> getAllListByStatus(QString status);
    QCoro::Task<std::vector<OrderEntity>> getWorkTimeRangeAllList(qint64 workStart);
    // The orders this till took (closed, accepted or refunded here, TillMarkSqlService) paid
    // from workStart up to (not including) end, newest first: a shift's. The other tills' orders
    // kept here are theirs. Throws.
    std::vector<OrderEntity> takenHereIn(qint64 workStart, qint64 end) const;
    // The sales another till closed in that time that hold a prepayment (one of them may have
    // been taken here), newest first; throws.
    std::vector<OrderEntity> prepaidElsewhereIn(qint64 workStart, qint64 end) const;
    QCoro::Task<std::vector<OrderEntity>> getList(int page, qint64 workStart);
    QCoro::Task<std::vector<OrderEntity>> getAllOpeningList(qint64 workStart);
    QCoro::Task<std::vector<OrderEntity>> getBackCheckoutOrderList(int page, qint64 workStart);
    QCoro::Task<std::vector<OrderEntity>> getAllRefundListByMasterId(QString orderId);
    QCoro::Task<std::vector<OrderEntity>> getPickupOrderListByCode(QString code);

    QCoro::Task<bool> delHistoryData();
};
