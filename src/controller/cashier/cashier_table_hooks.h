#pragma once
// What the cashier controller asks of the table floor when the cart belongs to a table: the open
// master orders by table, the order and pre-orders shown on the table page, the backend look-up
// of a table's open order and the floor's refresh. The table controller registers itself under
// this interface (Registry::put<CashierTableHooks>) in the modes with tables; absent (the
// "market" mode, tests), the cashier finds master orders in the local orders table only.
#include "model/order_entity.h"
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class CashierTableHooks {
public:
    virtual ~CashierTableHooks() = default;
    static CashierTableHooks* find();

    // The open master order the floor holds for a table.
    virtual std::optional<OrderEntity> masterOrderOfTable(const QString& tableId) const = 0;
    // Keeps a recomputed master order for its table, and shows it when it is the order on the
    // table page.
    virtual void putMasterOrder(const OrderEntity& master) = 0;
    // As putMasterOrder, and makes it the order on the table page and rebuilds the shown table.
    virtual void showMasterOrder(const OrderEntity& master) = 0;
    // Asks the backend for the table's open order and keeps it (masterOrderOfTable then has it).
    virtual QCoro::Task<void> searchCloudOrder(QString tableId) = 0;
    // A changed master order (its member): kept when its table has one, written locally, shown.
    virtual void setOrderByOrders(const OrderEntity& master) = 0;
    // A new pre-order of the shown table.
    virtual void addSubscribeOrder(const OrderEntity& preOrder) = 0;
    // The debounced reload of the floor (tables, reservations, time fees).
    virtual void getAllList() = 0;
    // Re-announces the tables so that elapsed times are drawn again.
    virtual void refreshTables() = 0;
    // Stops the periodic refresh (sign-out).
    virtual void cancelRefresh() = 0;
};
