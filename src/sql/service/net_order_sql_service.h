#pragma once
// Online orders pushed by the backend, each with its handling flag isHandle (0 waiting,
// 1 handled, -1 refused).
#include "sql/service/order_rows.h"

enum class NetOrderAdd { added, alreadyStored, failed };

class NetOrderSqlService : public OrderRowsService {
public:
    static constexpr int kPageSize = 20;

    NetOrderSqlService();

    // Stores a new online order; one already stored is left as it is (alreadyStored), so a
    // pushed order delivered twice is handled once; failed on an error (logged).
    QCoro::Task<NetOrderAdd> add(OrderEntity order, qint64 isHandle);
    // Inside a caller's transaction (these throw): stores a new online order with its handling
    // flag, true when stored, false when one with its id is there already; and sets columns of
    // an order only while it waits (isHandle 0), true only for the one call that found it
    // waiting (a second tap, or an automatic acceptance racing the cashier, finds it taken).
    bool addIn(const OrderEntity& order, qint64 isHandle) const;
    bool updateWaitingIn(const QString& id, const Json& values) const;
    // Sets the given columns (such as {"isHandle": 1}) of the stored order.
    QCoro::Task<bool> updateInfoById(QString id, Json values);
    // Orders still waiting for the cashier (not handled, nothing refunded).
    QCoro::Task<int> getWaitOrderNum();
    int waitOrderNumIn() const;
    QCoro::Task<std::vector<OrderEntity>> getList(int page);
    QCoro::Task<bool> delHistoryData();
};
