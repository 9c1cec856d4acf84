#pragma once
// One top-up of a member's stored value or card, made at the till from the paid top-up order's
// map; the row of the local top-up tables.
#include "model/base/record_schema.h"
#include "model/order_entity.h"

// The member at the time of the top-up (same keys as the kitchen ticket's member snapshot).
struct MemberChargeRecordMemberSnap {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> telephone;
    std::optional<qint64> sex;
    qint64 integral = 0;
    std::optional<double> walletAmount = 0.0; // null: the balance after the top-up could not be read

    KV_RECORD(MemberChargeRecordMemberSnap)
};

struct MemberChargeRecordEntity {
    std::optional<QString> id;
    std::optional<QString> orderNo;
    std::vector<OrderEntityPaymentList> paymentList;
    std::optional<QString> memberId;
    std::optional<MemberChargeRecordMemberSnap> memberSnap;
    std::optional<double> amount;    // credited
    std::optional<double> payAmount; // paid
    std::optional<QString> remark;
    QString cashierId;
    std::optional<QString> relationId; // the preset or the card
    std::optional<OrderEntityCashierSnap> cashierSnap;
    qint64 status = 0; // 1 for every record made at the till
    std::optional<QString> terminalId;
    std::optional<OrderEntityTerminalSnap> terminalSnap;
    std::optional<qint64> updatedAt;
    std::optional<qint64> createdAt;

    KV_RECORD(MemberChargeRecordEntity)
};
