/*
 * Holds one card configuration as twelve optional fields, so a value that was never set stays
 * distinct from an empty text or a zero.
 */
#pragma once
// A times-card configuration; the row of the local table "memberCardConfig".
#include "model/base/record_schema.h"

struct MemberCardConfigEntity {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<double> amount;
    // An unset number is not the same as 0, so test for a value before calculating with it.
    std::optional<qint64> number;
    std::optional<QString> type;
    std::optional<QString> shopId;
    std::optional<QString> effectType;
    std::optional<qint64> expireTime;
    std::optional<qint64> effectDay;
    std::optional<qint64> status;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(MemberCardConfigEntity)
};
