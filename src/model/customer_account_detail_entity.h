#pragma once
// One entry of an on-account customer's account: an order charged to it.
#include "model/base/record_schema.h"

struct CustomerAccountDetailCashierSnap {
    std::optional<QString> name;
    std::optional<QString> code;
    std::optional<QString> headImg;

    KV_RECORD(CustomerAccountDetailCashierSnap)
};

struct CustomerAccountDetailEntity {
    std::optional<QString> id;
    std::optional<QString> merchantId;
    std::optional<QString> shopId;
    std::optional<QString> familiarizeId; // the customer
    std::optional<double> totalAmount;
    std::optional<double> settleAmount;
    std::optional<double> amount;
    std::optional<QString> orderId;
    std::optional<QString> name;
    std::optional<QString> telephone;
    std::optional<QString> remark;
    std::optional<QString> status;
    std::optional<qint64> settleStatus; // 1 settled; only 0 may be selected for settling
    std::optional<QString> cashierId;
    std::optional<CustomerAccountDetailCashierSnap> cashierSnap;
    Json unSettleNumber;
    Json nearlyTime;
    Json shopSnap;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(CustomerAccountDetailEntity)
};
