/*
 * Looks up the registered stock dialogs for the stock controller.
 */
#include "controller/stock/stock_dialogs.h"
#include "common/registry.h"

StockDialogs* StockDialogs::find() { return Registry::instance().find<StockDialogs>(); }
