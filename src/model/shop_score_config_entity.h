#pragma once
// The shop's member-points rules.
#include "model/base/record_schema.h"

struct ShopScoreConfigEntity {
    std::optional<QString> id;
    qint64 deductNumber = 0; // points worth one unit of money
    std::optional<double> maxDeductAmount;
    double maxDeductRatio = 0.0; // largest share of an order that points may pay
    double sendRatio = 0.0;      // points earned per unit of money paid
    std::optional<qint64> withExpired;
    std::optional<QString> expiredDate;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(ShopScoreConfigEntity)
};
