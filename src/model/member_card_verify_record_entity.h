#pragma once
// One use of a times card; the row of the local table "memberCardVerifyRecord".
#include "model/base/record_schema.h"
#include "model/order_entity.h"

struct MemberCardVerifyRecordEntity {
    std::optional<QString> id;
    std::optional<QString> cardId;
    std::optional<QString> memberId;
    std::optional<OrderEntityCashierSnap> memberSnap; // the member, in the clerk snapshot's shape
    std::optional<QString> name;
    std::optional<qint64> number; // uses deducted
    std::optional<QString> orderId;
    std::optional<QString> cashierId;
    std::optional<OrderEntityCashierSnap> cashierSnap;
    std::optional<QString> terminalId;
    std::optional<OrderEntityTerminalSnap> terminalSnap;
    std::optional<QString> remark;
    std::optional<qint64> createdAt;

    KV_RECORD(MemberCardVerifyRecordEntity)
};
