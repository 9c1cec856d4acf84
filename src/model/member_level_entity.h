#pragma once
// A member level with its member discount; the row of the local member-level table.
#include "model/base/record_schema.h"

struct MemberLevelEntity {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<double> amountLine;
    std::optional<QString> shopId;
    std::optional<QString> view;
    std::optional<QString> discountType;
    std::optional<double> discountRatio;

    KV_RECORD(MemberLevelEntity)
};
