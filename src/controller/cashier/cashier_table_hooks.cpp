/*
 * Asks the registry for the table floor's hooks per call.
 */
#include "controller/cashier/cashier_table_hooks.h"
#include "common/registry.h"

CashierTableHooks* CashierTableHooks::find() { return Registry::instance().find<CashierTableHooks>(); }
