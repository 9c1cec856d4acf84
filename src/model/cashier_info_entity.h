#pragma once
// A clerk of the shop: the one signed in here, and each entry of the shop's clerk list.
#include "model/base/record_schema.h"

// The clerk's person; its map is the source of an order's clerk snapshot.
struct CashierInfoEmployeeSnap {
    std::optional<QString> name;
    std::optional<QString> code;
    std::optional<QString> telephone;

    KV_RECORD(CashierInfoEmployeeSnap)
};

struct CashierInfoEntity {
    std::optional<QString> id;
    std::optional<CashierInfoEmployeeSnap> employeeSnap;
    std::optional<QString> shopId;
    std::optional<QString> deviceId;
    std::optional<QString> merchantId;
    std::optional<QString> menuSnap; // JSON text of a CashierMenuEntity
    std::optional<QString> code;
    std::optional<QString> authCode;
    double maxDiscountAmount = 0.0;

    KV_RECORD(CashierInfoEntity)
};
