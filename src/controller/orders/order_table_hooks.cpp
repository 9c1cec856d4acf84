/*
 * Looks the table floor up in the registry on each call; callers must check for null.
 */
#include "controller/orders/order_table_hooks.h"
#include "common/registry.h"

OrderTableHooks* OrderTableHooks::find() { return Registry::instance().find<OrderTableHooks>(); }
