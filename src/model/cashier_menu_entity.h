#pragma once
// The clerk's menu permissions, {"Cashier": {"sales": {"order": [codes]}}}, carried as JSON text in
// the clerk record's menuSnap. Codes used: "settle", "refund", "refundSub", "cancel", "discount".
// A malformed code list fails the whole menu rather than reading as an empty list, which would
// let every clerk settle.
#include "model/base/record_schema.h"
#include <QStringList>
#include <optional>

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

// The clerk's order rights ("Cashier" / "sales" / "order") of a menuSnap, the one reading of them:
// an absent or blank menu lists none (an empty list); a menu that cannot be read (not JSON, not
// an object, a level or a code of the wrong kind) gives nullopt, logged, and every caller takes
// that as no right at all.
std::optional<QStringList> cashierOrderRights(const std::optional<QString>& menuSnap);
