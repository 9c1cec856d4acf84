#include "model/cashier_menu_entity.h"

KV_RECORD_FIELDS(CashierMenuCashierSales, KV_F(order))

KV_RECORD_FIELDS(CashierMenuCashier, KV_F_STRICT(sales))

KV_RECORD_FIELDS(CashierMenuEntity, KV_F_STRICT(Cashier))
