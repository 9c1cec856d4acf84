#pragma once
// What the orders screens ask of the table floor: a table by id, opening and closing a table,
// a new batch of dishes for it, the floor's reload, the reservation behind an order, and the
// refund of a table's sub-order. Registered (Registry::put<OrderTableHooks>) in the business
// modes with tables while the main screen is up; absent ("market", tests without tables), the
// orders screens act on the local tables only and offer nothing table-side.
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include "model/table_subscribe_entity.h"
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class OrderTableHooks {
public:
    virtual ~OrderTableHooks() = default;
    // The registered floor, or null.
    static OrderTableHooks* find();

    // The table of that id among the floor's tables.
    virtual std::optional<TableInfoEntity> tableById(const QString& id) const = 0;
    // The debounced reload of the floor (tables, their open orders, reservations).
    virtual void getAllList() = 0;
    // Makes the table the table page's current one.
    virtual void setActionTable(const TableInfoEntity& table) = 0;
    // Opens the table again (its newest open order becomes its order) and publishes the opening.
    virtual QCoro::Task<void> openTable(TableInfoEntity table) = 0;
    // Frees the table (its own record published when createSync).
    virtual QCoro::Task<void> closeTable(QString tableId, bool createSync) = 0;
    // Starts a new batch of dishes for the table on the selling screen.
    virtual QCoro::Task<void> createSubOrder(TableInfoEntity table) = 0;
    // The reservation of that id, or none.
    virtual QCoro::Task<std::optional<TableSubscribeEntity>> getTableSubscribeInfoById(QString id) = 0;
    // The refund of a sub-order: stored with the table's sub-orders, the refunded quantities
    // marked on the sub-order and taken off the table's open master order; false when it was
    // not stored (nothing published).
    virtual QCoro::Task<bool> saveSubOrderRefund(OrderEntity refund, OrderEntity subOrder) = 0;
};
