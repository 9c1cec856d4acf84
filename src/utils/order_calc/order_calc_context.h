#pragma once
// Everything a recomputation needs besides the order itself. The engine looks nothing up: the
// caller (cashier screen, checkout, table floor, refunds) fills this from what it holds.
#include <QStringList>
#include <QTimeZone>
#include <functional>
#include <optional>
#include <vector>

struct SalePromotionEntity;
struct TableReckonRulesEntity;

struct OrderCalcContext {
    // Decimals of every amount rounded to the cash (the cash configuration's decimalsDigits).
    int decimalsDigits = 2;
    // The time now, in milliseconds since the epoch (table fees, refund stamps).
    qint64 nowMs = 0;
    // The zone in which the daily bands of time-fee rules are read.
    QTimeZone timeZone = QTimeZone::systemTimeZone();

    // The promotions in force now, in the cashier's order; not owned, left unchanged.
    std::vector<const SalePromotionEntity*> promotions;
    // Promotion ids the cashier switched off at the checkout; set only while the checkout is open.
    std::optional<QStringList> excludedPromotionIds;
    // The time-charge rule of an id, or null when there is none; unset where tables are not in
    // use (then an order whose party names a rule cannot be priced).
    std::function<const TableReckonRulesEntity*(const QString& reckonId)> reckonRule;
    // Told the ids of the promotions a recomputation applied (the checkout marks them).
    std::function<void(const QStringList& appliedPromotionIds)> onPromotionsApplied;

    // Decimals from the cash configuration holder, the registered clock's time and the local zone;
    // the caller adds promotions, rules and exclusions.
    static OrderCalcContext current();
};
