#pragma once
// The backend's answer on an online payment step, and the member who paid.
#include "model/base/record_schema.h"

struct MemberInfo {
    std::optional<QString> userId;
    std::optional<QString> name;
    std::optional<QString> telephone;
    std::optional<QString> memberId;

    KV_RECORD(MemberInfo)
};

struct PayStatusEntity {
    std::optional<QString> id; // the payment row
    std::optional<QString> orderId;
    std::optional<QString> status; // "success", "userPaying", "payError"
    std::optional<QString> errorMsg;
    std::optional<QString> tradeNumber;
    std::optional<MemberInfo> memberInfo;

    KV_RECORD(PayStatusEntity)
};
