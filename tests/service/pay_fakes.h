#pragma once
// A scripted stand-in for the payment dialogs: the scan-code dialog takes the code the test
// set and submits it as the real dialog does (a fresh id, the wallet of the code); the other
// dialogs answer as set up. Every call is recorded.
#include "common/registry.h"
#include "model/enums.h"
#include "service/pay_dialogs.h"
#include "service/pay_service.h"
#include "utils/utils.h"
#include <QStringList>
#include <deque>

struct FakePayDialogs : PayDialogs {
    QStringList calls;
    // Codes the scan-code dialog submits, one per opening (none: closed without a code).
    std::deque<QString> codes;
    // The rows the dialogs submitted, in order.
    std::vector<OrderEntityPaymentList> submitted;
    bool passwordOk = true;
    // The customer found by the charge-to-account dialog (its id and name); none: closed.
    std::optional<std::pair<QString, QString>> customer;
    // The SMS code typed in the verify dialog.
    QString smsCode = QStringLiteral("123456");
    std::vector<OrderEntityPaymentList> refunds;
    std::vector<double> changes;

    QCoro::Task<void> scanCodePay(OrderEntityPaymentList row, PayCallback cb, bool isOnlinePay) override
    {
        calls << QStringLiteral("scanCodePay %1").arg(isOnlinePay);
        if (!isOnlinePay || !row.authCode) {
            if (codes.empty())
                co_return;
            row.authCode = codes.front();
            codes.pop_front();
            row.id = Utils::uuid();
        }
        const auto wallet = PayService::walletOf(*row.authCode);
        if (!wallet)
            co_return;
        row.payType = *wallet;
        row.payName = enumLabel(*enumFromName<PayType>(*wallet));
        submitted.push_back(row);
        auto t = PayService::to()->orderPayEvent(row, cb);
        co_await std::move(t);
    }
    QCoro::Task<void> verifyPay(OrderEntityPaymentList row, PayCallback cb) override
    {
        calls << QStringLiteral("verifyPay");
        row.authCode = smsCode;
        row.id = Utils::uuid();
        submitted.push_back(row);
        auto t = PayService::to()->orderPayEvent(row, cb);
        co_await std::move(t);
    }
    void loadingPay(OrderEntityPaymentList row) override { calls << QStringLiteral("loadingPay ") + row.payType.value_or(QString()); }
    QCoro::Task<bool> memberPayPassword(MemberInfoEntity member) override
    {
        calls << QStringLiteral("memberPayPassword ") + member.id.value_or(QString());
        co_return passwordOk;
    }
    QCoro::Task<OrderEntityPaymentList> userAccountingPayment(OrderEntityPaymentList row, PayCallback cb) override
    {
        calls << QStringLiteral("userAccountingPayment");
        if (!customer)
            co_return row;
        row.authCode = customer->first;
        row.tradeNumber = customer->second;
        submitted.push_back(row);
        auto t = PayService::to()->orderPayEvent(row, cb);
        co_await std::move(t);
        co_return row;
    }
    QCoro::Task<void> changeDue(double change) override
    {
        calls << QStringLiteral("changeDue");
        changes.push_back(change);
        co_return;
    }
    void refundNeeded(OrderEntityPaymentList row) override
    {
        calls << QStringLiteral("refundNeeded");
        refunds.push_back(row);
    }
};
