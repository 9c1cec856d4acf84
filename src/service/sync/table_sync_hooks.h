#pragma once
// What the sync engine asks of the table floor. The table controller registers itself under this
// interface while the main screen of a mode with tables is up (see CashierSyncHooks).
#include "common/registry.h"
#include "model/order_entity.h"
#include <QString>

class TableSyncHooks {
public:
    virtual ~TableSyncHooks() = default;
    // The registered hooks, or null while no table floor is up.
    static TableSyncHooks* find() { return Registry::instance().find<TableSyncHooks>(); }
    // The debounced reload of the floor.
    virtual void getAllList() = 0;
    virtual void getAreaAllList() = 0;
    virtual void getTableReckonRules() = 0;
    // Closes a table; a sync record only when createSync.
    virtual void closeTable(const QString& tableId, bool createSync) = 0;
};
