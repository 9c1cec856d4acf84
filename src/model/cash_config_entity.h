#pragma once
// The cash-desk settings (preference cashConfig).
#include "model/base/record_schema.h"

// A preset discount; carried, not used by the till.
struct CashConfigDiscountConfigs {
    std::optional<QString> id;
    std::optional<double> discount;
    std::optional<QString> name;

    KV_RECORD(CashConfigDiscountConfigs)
};

struct CashConfigEntity {
    std::optional<QString> id;
    std::optional<QString> shopId;
    QString currency = QStringLiteral("￥");
    qint64 decimalsDigits = 2;    // decimals of every money text
    qint64 registerMemberSms = 0; // 1: member registration asks for the SMS code
    qint64 autoLockScreen = 0;    // seconds without a press before the screen locks; <= 0: never
    qint64 voiceNotification = 0; // 1: spoken prompts
    std::optional<QString> discountRound;
    std::optional<QString> merchantId;
    std::optional<qint64> smallChange;
    std::optional<qint64> enableCustomDiscount;
    std::optional<double> maxDiscount;
    std::optional<double> maxPercent;
    double prepareAmount = 0.0; // petty-cash float
    qint64 memberPassword = 0;  // 1: member payments ask for the payment password
    std::optional<std::vector<CashConfigDiscountConfigs>> discountConfigs;

    // The unit word after a total: "元" for "￥", none for any other sign.
    QString currencyDesc() const { return currency == QStringLiteral("￥") ? QStringLiteral("元") : QString(); }

    KV_RECORD(CashConfigEntity)
};
