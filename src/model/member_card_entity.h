/*
 * Keeps a card's identity, owner, expiry and use counts side by side in one flat record, with
 * optional typed fields next to two Json ones.
 */
#pragma once
// A member card as a flat record.
#include "model/base/record_schema.h"

struct MemberCardEntity {
    std::optional<QString> id;
    std::optional<QString> cardTemplateId;
    std::optional<QString> name;
    std::optional<QString> memberId;
    std::optional<double> amount;
    std::optional<QString> type;
    std::optional<QString> merchantId;
    std::optional<QString> shopId;
    std::optional<qint64> expireTime;
    std::optional<qint64> totalNumber;
    std::optional<qint64> usedNumber;
    // Stored beside totalNumber and usedNumber, not computed from them, so code that changes one
    // count has to keep the others in step.
    std::optional<qint64> leftNumber;
    std::optional<qint64> status;
    // Json has no fixed type here, so check what it holds before reading it.
    Json barQrcode;
    Json detail;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(MemberCardEntity)
};
