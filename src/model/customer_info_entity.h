#pragma once
// An on-account customer with the running totals of the account.
#include "model/base/record_schema.h"

struct CustomerInfoEntity {
    std::optional<QString> id;
    std::optional<QString> merchantId;
    std::optional<QString> shopId;
    Json shopSnap;
    std::optional<QString> code;
    std::optional<QString> type; // "O" person, "P" company
    std::optional<QString> companyName;
    std::optional<QString> name;
    std::optional<QString> telephone;
    Json images;
    std::optional<QString> remark;
    std::optional<qint64> status;
    double unSettleNumber = 0.0;
    double unSettleAmount = 0.0; // still owed
    double totalAmount = 0.0;
    double hadSettleAmount = 0.0;
    Json creatorId;
    Json creatorName;

    KV_RECORD(CustomerInfoEntity)
};
