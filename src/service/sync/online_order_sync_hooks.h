#pragma once
// What the sync engine asks of the orders page: a pushed online order that waits for the
// cashier goes to the top of its list. The orders page registers itself under this interface
// while it is up (see CashierSyncHooks).
#include "model/order_entity.h"

class OnlineOrderSyncHooks {
public:
    virtual ~OnlineOrderSyncHooks() = default;
    virtual void insertNetOrder(const OrderEntity& order) = 0;
};
