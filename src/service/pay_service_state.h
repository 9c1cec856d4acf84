#pragma once
// What the top-up payment dialog shows (its order, tiles, chosen tile and the difference), and
// whether the scan-code dialog shows its waiting panel. Held by the payment service, so one
// top-up dialog is open at a time.
#include "common/observable.h"
#include "model/order_entity.h"
#include "model/pay_type_info_entity.h"
#include <vector>

class PayServiceState {
public:
    Observable<OrderEntity> order;
    Observable<std::vector<PayTypeInfoEntity>> payTypeList;
    Observable<PayTypeInfoEntity> payType;
    // The amount entered minus the amount still due.
    Observable<double> difference{0.0};
    // An on-line step has been sent: the scan-code dialog shows its waiting panel.
    Observable<bool> isOnlinePay{false};
};
