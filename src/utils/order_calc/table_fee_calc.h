#pragma once
// The fee of a party's stay at a table by its time-charge rule: by the hour, by daily time bands
// or by periods, with a starting period, the leftover minutes after the whole units charged by
// the minute, by steps or as a whole unit past a threshold, and a cap.
#include "utils/order_calc/calc_arith.h"
#include <QTimeZone>

struct TableReckonRulesEntity;
struct OrderEntity;
struct OrderEntityTableParty;
struct OrderCalcContext;

class TableFeeCalc {
public:
    struct Fee {
        Decimal amount;       // F, 0 when nothing is charged
        Decimal hours;        // N, the charged hours of the fee line
        qint64 minutes = 0;   // T, the stay in whole minutes
    };

    TableFeeCalc(const TableReckonRulesEntity& rule, const CalcArith& arith, const QTimeZone& zone)
        : m_rule(rule), m_arith(arith), m_zone(zone)
    {
    }

    // The fee of a stay from startMs to endMs, of which pausedMs were paused (not charged).
    Fee compute(qint64 startMs, qint64 endMs, qint64 pausedMs = 0) const;

    // Writes the fee onto a table's master order: the fee line at the end of the cart (when the
    // fee is above 0), reckonFee and reckonHoldTime.
    static void applyTo(OrderEntity& order, const TableReckonRulesEntity& rule, const OrderCalcContext& ctx);

    // Pausing the charge freezes the fee at now; resuming adds the paused stretch to the party's
    // pauseDuration so that it is never charged.
    static void pause(OrderEntityTableParty& party, qint64 nowMs);
    static void resume(OrderEntityTableParty& party, qint64 nowMs);

private:
    enum class Unit { hour, span, period };
    Decimal byHour(qint64 minutes, Decimal& hours) const;
    Decimal bySpan(qint64 startMs, qint64 endMs, qint64 pausedMs, Decimal& hours) const;
    Decimal byPeriod(qint64 minutes, Decimal& hours) const;
    // The charge of the leftover minutes past the whole units of unitMinutes priced at price.
    Decimal leftover(const Decimal& price, const Decimal& unitMinutes, const Decimal& minutes, Unit unit) const;

    const TableReckonRulesEntity& m_rule;
    const CalcArith& m_arith;
    QTimeZone m_zone;
};
