#pragma once
// A stored-value recharge preset: pay `amount`, get `originAmount` credited.
#include "model/base/record_schema.h"

struct MemberChargeEntity {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> shopId;
    std::optional<double> originAmount;
    std::optional<double> amount;

    KV_RECORD(MemberChargeEntity)
};
