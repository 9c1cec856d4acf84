#pragma once
// What the sync engine asks of the table floor. The table controller registers itself under this
// interface while the main screen of a mode with tables is up (see CashierSyncHooks).
#include "common/registry.h"
#include "model/order_entity.h"
#include <QString>
#include <qcoro/qcorotask.h>

class TableSyncHooks {
public:
    virtual ~TableSyncHooks() = default;
    // The registered hooks, or null while no table floor is up.
    static TableSyncHooks* find() { return Registry::instance().find<TableSyncHooks>(); }
    // The debounced reload of the floor.
    virtual void getAllList() = 0;
    virtual void getAreaAllList() = 0;
    virtual void getTableReckonRules() = 0;
    // Closes a table; a sync record only when createSync (the engine's closings, taken from another
    // till or the backend, have none, and leave the choice of another table on the floor alone).
    virtual void closeTable(const QString& tableId, bool createSync) = 0;
    // Takes a table's open master order as another till sent it: stored under the floor's lock,
    // held to the batches stored here for it (RelayedMasterOrder) and, when that changed it, priced
    // and published again. False: not taken (the engine stores it as it came). Throws when it
    // could not be stored, so that the engine tries again.
    virtual QCoro::Task<bool> takeRelayedMaster(OrderEntity) { co_return false; }
};
