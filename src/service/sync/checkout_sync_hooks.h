#pragma once
// What the sync engine asks of the checkout page: the id of the order it settles, so that an
// order paid elsewhere closes the page. The checkout registers itself under this interface while
// "/order/payment" is open (see CashierSyncHooks).
#include <QString>

class CheckoutSyncHooks {
public:
    virtual ~CheckoutSyncHooks() = default;
    virtual QString settlingOrderId() const = 0;
};
