#pragma once
// What the cashier controller asks of the table floor when the cart belongs to a table: the open
// master orders by table, every change of one, the pre-orders shown on the table page, the backend look-up
// of a table's open order and the floor's refresh. The table controller registers itself under
// this interface (Registry::put<CashierTableHooks>) in the modes with tables; absent (the
// "market" mode, tests), the cashier finds master orders in the local orders table only.
#include "controller/tables/master_order_change.h"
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
    // A change of a table's master order (a batch, a confirmed pre-order, the member): under the
    // floor's lock on the stored order read afresh, stored and published in one transaction, then
    // kept on the floor and shown (see MasterOrderChange).
    virtual QCoro::Task<MasterOrderChange::Result> changeMasterOrder(MasterOrderChange::Edit edit, QString what, QString failureToast) = 0;
    // Asks the backend for the table's open order and keeps it (masterOrderOfTable then has it).
    virtual QCoro::Task<void> searchCloudOrder(QString tableId) = 0;
    // A new pre-order of the shown table.
    virtual void addSubscribeOrder(const OrderEntity& preOrder) = 0;
    // The debounced reload of the floor (tables, reservations, time fees).
    virtual void getAllList() = 0;
    // Re-announces the tables so that elapsed times are drawn again.
    virtual void refreshTables() = 0;
    // Stops the periodic refresh (sign-out).
    virtual void cancelRefresh() = 0;
};
