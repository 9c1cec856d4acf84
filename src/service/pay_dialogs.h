#pragma once
// The payment dialogs that the headless payment service and the checkout controller open. The
// UI layer registers the real dialogs under this interface (Registry::put<PayDialogs>); tests
// register a scripted stand-in. Absent, a step that needs a dialog is not taken.
#include "model/member_info_entity.h"
#include "model/order_entity.h"
#include "service/pay_callback.h"
#include <qcoro/qcorotask.h>

class PayDialogs {
public:
    virtual ~PayDialogs() = default;

    // The scan-code dialog for the row (opened on its waiting panel and submitted at once when
    // isOnlinePay and the row carries a code); completes when it closes.
    virtual QCoro::Task<void> scanCodePay(OrderEntityPaymentList row, PayCallback callback, bool isOnlinePay) = 0;
    // The SMS-code dialog of a "verifyPay" step; completes when it closes.
    virtual QCoro::Task<void> verifyPay(OrderEntityPaymentList row, PayCallback callback) = 0;
    // The wait dialog of a member-balance or member-card step; shown, not awaited.
    virtual void loadingPay(OrderEntityPaymentList row) = 0;
    // The member's payment password: true when it matched.
    virtual QCoro::Task<bool> memberPayPassword(MemberInfoEntity member) = 0;
    // The charge-to-account dialog; the row with authCode/tradeNumber set when a charge was
    // confirmed, unchanged otherwise.
    virtual QCoro::Task<OrderEntityPaymentList> userAccountingPayment(OrderEntityPaymentList row, PayCallback callback) = 0;
    // "结算成功" with the change to hand back; completes when confirmed.
    virtual QCoro::Task<void> changeDue(double change) = 0;
    // A payment arrived for an order that is already settled: the money must go back.
    virtual void refundNeeded(OrderEntityPaymentList row) = 0;
};
