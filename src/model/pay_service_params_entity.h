/*
 * Carries the amounts and identifiers of one payment as nine optional fields, so an amount that
 * was not given differs from 0.
 */
#pragma once
// Payment parameters; registered, used by no operation.
#include "model/base/record_schema.h"

struct PayServiceParamsdEntity {
    std::optional<QString> orderId;
    std::optional<double> payAmount;
    std::optional<double> realAmount;
    std::optional<double> changeAmount;
    std::optional<double> memberChargeAmount;
    std::optional<QString> code;
    std::optional<QString> memberId;
    std::optional<QString> masterType;
    std::optional<double> minAmount;

    // The name has to match the struct and the field list in the .cpp exactly, including the "d"
    // before Entity.
    KV_RECORD(PayServiceParamsdEntity)
};
