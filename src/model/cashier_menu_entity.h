#pragma once
// The clerk's menu permissions, {"Cashier": {"sales": {"order": [codes]}}}, carried as JSON text in
// the clerk record's menuSnap. Codes used: "settle", "refund", "refundSub", "cancel", "discount".
// A malformed code list fails the whole menu rather than reading as an empty list, which would
// let every clerk settle.
#include "model/base/record_schema.h"

struct CashierMenuCashierSales {
    std::vector<QString> order;

    KV_RECORD(CashierMenuCashierSales)
};

struct CashierMenuCashier {
    CashierMenuCashierSales sales;

    KV_RECORD(CashierMenuCashier)
};

struct CashierMenuEntity {
    CashierMenuCashier Cashier;

    KV_RECORD(CashierMenuEntity)
};
