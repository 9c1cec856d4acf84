#pragma once
// What the socket channel hands the payment service: the backend's answer to a payment request.
// The payment service registers itself under this interface (Registry::put<PaySyncHooks>).
#include "model/pay_status_entity.h"

class PaySyncHooks {
public:
    virtual ~PaySyncHooks() = default;
    virtual void onPayStatusEvent(const PayStatusEntity& status) = 0;
};
