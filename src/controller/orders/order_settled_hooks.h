#pragma once
// What the closing of a paid order tells the orders page: the order is settled, so the page's
// list of this shift's orders and its detail panel show the closed order in place of the old
// one. The orders page registers itself under this interface while it is up.
#include "model/order_entity.h"

class OrderSettledHooks {
public:
    virtual ~OrderSettledHooks() = default;
    virtual void orderSettled(const OrderEntity& closed) = 0;
};
