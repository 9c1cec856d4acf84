#pragma once
// The real payment dialogs behind PayDialogs (registered at start-up).
#include "service/pay_dialogs.h"

class PayDialogsImpl final : public PayDialogs {
public:
    QCoro::Task<void> scanCodePay(OrderEntityPaymentList row, PayCallback callback, bool isOnlinePay) override;
    QCoro::Task<void> verifyPay(OrderEntityPaymentList row, PayCallback callback) override;
    void loadingPay(OrderEntityPaymentList row) override;
    QCoro::Task<bool> memberPayPassword(MemberInfoEntity member) override;
    QCoro::Task<OrderEntityPaymentList> userAccountingPayment(OrderEntityPaymentList row, PayCallback callback) override;
    QCoro::Task<void> changeDue(double change) override;
    void refundNeeded(OrderEntityPaymentList row) override;

    // "顾客需找零" with the currency sign and the change.
    static QString changeText(double change);
    // The refund notice's text.
    static QString refundText(const OrderEntityPaymentList& row);
};
