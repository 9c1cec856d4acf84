/*
 * Looks the dialogs up in the registry per call, caching nothing.
 */
#include "controller/cashier/cashier_dialogs.h"
#include "common/registry.h"

CashierDialogs* CashierDialogs::find() { return Registry::instance().find<CashierDialogs>(); }
