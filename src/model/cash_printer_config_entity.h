/*
 * Holds the receipt layout as plain members, whose initialisers stand when a key is absent or
 * null.
 */
#pragma once
#include "model/base/record_schema.h"

// The receipt layout (preference cashPrintConfig).
struct CashPrinterConfigEntity {
    std::optional<QString> id;
    QString title = QStringLiteral("shopName"); // "shopName": the shop's own name
    qint64 showMemberCode = 0;
    qint64 showMemberScore = 0;
    qint64 showMemberWallet = 0;
    qint64 showSerialNo = 0;
    qint64 showContactInfo = 0;
    QString headerText;
    QString footerRemark;
    QString footerText;
    QString logo;
    QString footerImage;
    // Optional, so an unset time is written as null, while the plain members above are written
    // with their defaults.
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(CashPrinterConfigEntity)
};
