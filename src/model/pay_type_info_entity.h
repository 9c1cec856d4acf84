#pragma once
// One pay type the shop offers at the till; the row of the local pay-type table.
#include "model/base/record_schema.h"

struct PayTypeInfoEntity {
    std::optional<QString> id; // copied into a payment row as its payTypeId
    std::optional<QString> shopId;
    qint64 isSystem = 0;
    qint64 isShowShortcut = 0; // 1: offered on the checkout page
    std::optional<QString> payType; // a PayType name
    std::optional<QString> payName;
    qint64 isRefundable = 0;
    qint64 isOpenCashDrawer = 0;
    qint64 isDisplay = 0; // 1: listed at all
    qint64 isIdeal = 0;   // 1: counts as real income in the hand-over
    qint64 sort = 0;      // larger first
    // In memory only: the member card a per-card checkout entry stands for.
    std::optional<QString> mainstayId;
    std::optional<double> balance;

    KV_RECORD(PayTypeInfoEntity)
};
