/*
 * Describes one wallet movement together with a small copy of the member's details. Apart from the
 * Json failMsg, the fields of both structs are optional, so a reader has to test for a value
 * before using it.
 */
#pragma once
// One movement of a member's wallet or card, as the backend lists it.
#include "model/base/record_schema.h"

// Unlike the top-up record's snapshot, integral is a double here and has no default of 0, so it
// can be absent or hold a fraction.
struct MemberWalletRecordMemberSnap {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> telephone;
    std::optional<qint64> sex;
    std::optional<double> integral;
    std::optional<double> walletAmount;

    KV_RECORD(MemberWalletRecordMemberSnap)
};

struct MemberWalletRecordEntity {
    std::optional<QString> id;
    std::optional<QString> prePayId;
    std::optional<QString> type; // a MemberWalletType name
    std::optional<QString> shopId;
    std::optional<QString> memberId;
    std::optional<MemberWalletRecordMemberSnap> memberSnap;
    std::optional<qint64> isDeduct;
    std::optional<qint64> status;
    std::optional<double> amount; // signed
    std::optional<double> payAmount;
    std::optional<double> balance;
    std::optional<QString> payTypeId;
    std::optional<QString> payName;
    // Json rather than a text field, so its type is not fixed here; check it before treating it as
    // a message string.
    Json failMsg;
    std::optional<QString> remark;
    std::optional<QString> orderId;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(MemberWalletRecordEntity)
};
