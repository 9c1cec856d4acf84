/*
 * Turns the length of a table stay into a fee and writes it onto the order. applyTo picks the end
 * of the stay; compute takes off the pauses, charges the starting period or hands over to one of
 * three rules by type, then applies the cap. The three rules share leftover for the minutes past
 * their whole units. applyTo changes the order only after compute has returned, so a rule that
 * throws OrderCalcError leaves it as it was. pause and resume maintain the party fields that
 * applyTo reads.
 */
#include "utils/order_calc/table_fee_calc.h"
#include "model/enums.h"
#include "model/order_entity.h"
#include "model/table_reckon_rules_entity.h"
#include "utils/order_calc/order_calc_context.h"
#include "utils/order_calc/order_calc_error.h"
#include <QDateTime>
#include <algorithm>

namespace {

const Decimal kSixty(60);

Decimal dec(double v) { return Decimal::fromDouble(v); }

QTime clockOf(const std::optional<QString>& text)
{
    // A missing text and one that does not parse both end as an invalid time and throw.
    const QTime t = text ? QTime::fromString(*text, QStringLiteral("HH:mm")) : QTime();
    if (!t.isValid())
        throw OrderCalcError("a time band with an unreadable clock text: " + text.value_or(QString()).toStdString());
    return t;
}

} // namespace

TableFeeCalc::Fee TableFeeCalc::compute(qint64 startMs, qint64 endMs, qint64 pausedMs) const
{
    Fee fee;
    // Started minutes are dropped: 90 min 30 s with a 10 min pause gives 80. A negative pause
    // counts as none, and an end before the start gives 0.
    fee.minutes = std::max<qint64>(0, (endMs - startMs - std::max<qint64>(0, pausedMs)) / 60000);
    if (!m_rule.startMinute)
        throw OrderCalcError("time-charge rule without startMinute");
    // A stay of exactly startMinute is past the starting period. The early return leaves hours at
    // 0, which applyTo has to handle.
    if (fee.minutes < *m_rule.startMinute) {
        // The starting period is charged as it is, whatever the cap.
        fee.amount = dec(m_rule.startAmount.value_or(0));
        return fee;
    }
    // A missing or unknown type matches no branch and leaves the amount at 0.
    const QString type = m_rule.type.value_or(QString());
    if (type == QLatin1String("hour"))
        fee.amount = byHour(fee.minutes, fee.hours);
    else if (type == QLatin1String("span"))
        fee.amount = bySpan(startMs, endMs, pausedMs, fee.hours);
    else if (type == QLatin1String("period"))
        fee.amount = byPeriod(fee.minutes, fee.hours);
    // A maxAmount of 0 means no cap.
    if (m_rule.maxAmount != 0 && fee.amount > dec(m_rule.maxAmount))
        fee.amount = dec(m_rule.maxAmount);
    return fee;
}

Decimal TableFeeCalc::byHour(qint64 minutes, Decimal& hours) const
{
    const Decimal t(minutes);
    hours = CalcArith::divAt(t, kSixty, 2);
    const auto& prices = m_rule.reckonRules;
    if (prices && prices->empty())
        throw OrderCalcError("hourly rule without a price");
    const Decimal price = prices ? dec(prices->front().amount.value_or(0)) : Decimal();
    // The charge comes from the minutes, not from the rounded hours: 90 minutes show as 1.5 hours
    // but cost one whole hour plus a leftover of 30 minutes.
    Decimal fee = Decimal(minutes / 60) * price;
    const Decimal rest(minutes % 60);
    if (rest.sign() > 0) {
        // Without a price list whole hours cost 0; leftover minutes throw when the rule has a mode
        // that would need a price for them.
        if (!prices && m_rule.exceedType && *m_rule.exceedType >= 0 && *m_rule.exceedType <= 2)
            throw OrderCalcError("hourly rule without a price");
        fee += leftover(price, kSixty, rest, Unit::hour);
    }
    return fee;
}

Decimal TableFeeCalc::byPeriod(qint64 minutes, Decimal& hours) const
{
    const Decimal t(minutes);
    hours = CalcArith::divAt(t, kSixty, 1);
    const auto& prices = m_rule.reckonRules;
    if (!prices || prices->empty())
        throw OrderCalcError("period rule without a price");
    const auto& first = prices->front();
    if (!first.period)
        throw OrderCalcError("period rule without the period length");
    const Decimal price = dec(first.amount.value_or(0));
    // The period length is in hours: 1.5 makes a unit of 90 minutes, so a stay of 200 minutes has
    // 2 whole periods and a leftover of 20.
    const Decimal unit = dec(*first.period) * kSixty;
    const Decimal whole = CalcArith::wholeQuotient(t, unit, "period length");
    Decimal fee = whole * price;
    // The leftover is what the whole periods leave, not the minutes past the last whole hour.
    const Decimal rest = t - whole * unit;
    if (rest.sign() > 0)
        fee += leftover(price, unit, rest, Unit::period);
    return fee;
}

Decimal TableFeeCalc::bySpan(qint64 startMs, qint64 endMs, qint64 pausedMs, Decimal& hours) const
{
    Decimal fee;
    hours = Decimal();
    const auto& prices = m_rule.reckonRules;
    if (!prices || prices->empty())
        return fee;
    // Paused time is taken off the start of the stay (only its length is kept).
    const qint64 from = startMs + std::max<qint64>(0, pausedMs);
    if (endMs <= from)
        return fee;
    // Bands are clock times, so the days are taken in the zone of the table, not in UTC.
    const QDate first = QDateTime::fromMSecsSinceEpoch(from, m_zone).date();
    const QDate last = QDateTime::fromMSecsSinceEpoch(endMs, m_zone).date();
    // A band that ends before it starts runs past midnight; the one begun the day before the
    // stay may reach into it.
    for (QDate day = first.addDays(-1); day <= last; day = day.addDays(1)) {
        for (const auto& price : *prices) {
            const QTime start = clockOf(price.start);
            const QTime end = clockOf(price.end);
            const bool overnight = end < start;
            // On the day before the stay only an overnight band can matter: 22:00 to 02:00 still
            // covers the first hour of a stay begun at 01:00.
            if (day < first && !overnight)
                continue;
            const qint64 b0 = QDateTime(day, start, m_zone).toMSecsSinceEpoch();
            // The end minute counts through its 59th second. Adding 59 rather than 60 keeps an end
            // of 23:59 on the same day, as QTime would wrap to 00:00.
            const qint64 b1 = QDateTime(overnight ? day.addDays(1) : day, end.addSecs(59), m_zone).toMSecsSinceEpoch();
            const qint64 overlap = std::min(b1, endMs) - std::max(b0, from);
            if (overlap <= 0)
                continue;
            // Each band on each day is rounded down and charged its own leftover, so two bands
            // with 30 minutes each do not make a whole hour. Where bands overlap, each one charges
            // the shared time.
            const qint64 m = overlap / 60000;
            const Decimal amount = dec(price.amount.value_or(0));
            hours += CalcArith::divAt(Decimal(m), kSixty, 2);
            Decimal bandFee = Decimal(m / 60) * amount;
            if (m % 60 > 0)
                bandFee += leftover(amount, kSixty, Decimal(m % 60), Unit::span);
            fee += bandFee;
        }
    }
    return fee;
}

Decimal TableFeeCalc::leftover(const Decimal& price, const Decimal& unitMinutes, const Decimal& minutes, Unit unit) const
{
    // Mode 0 charges by the minute, 1 by steps and 2 a whole unit past a threshold; with another
    // mode or none the leftover is free.
    const qint64 mode = m_rule.exceedType.value_or(-1);
    if (mode == 0)
        return m_arith.cashD(CalcArith::divAt(price, unitMinutes, 6) * minutes);
    if (mode != 1 && mode != 2)
        return Decimal();
    const auto& step = m_rule.exceedSpanRule;
    if (!step || !step->minute)
        throw OrderCalcError("leftover rule without its minute");
    const Decimal m = dec(*step->minute);
    // Exactly the threshold is still free: with 15, a leftover of 15 minutes costs nothing and 16
    // cost the full price.
    if (mode == 2)
        return minutes > m ? price : Decimal();
    if (m.isZero())
        throw OrderCalcError("leftover step of 0 minutes");
    // Price 40 for 60 minutes in steps of 15 gives 4 steps at 10 each. A leftover of 35 minutes
    // has 2 whole steps and 5 minutes over, so it costs 20, or 30 when the started step counts.
    const Decimal perUnit = CalcArith::wholeQuotient(unitMinutes, m);
    if (perUnit.isZero())
        throw OrderCalcError("leftover step longer than the charged unit");
    Decimal steps = CalcArith::wholeQuotient(minutes, m);
    const Decimal rest = minutes - steps * m;
    // A started step counts as a whole one; an exact multiple of the step has no started step.
    bool started = rest.sign() > 0 && step->type == 1.0;
    // By the hour, the started step must also have lasted spanMinute; for bands and periods this
    // minimum does not apply.
    if (unit == Unit::hour)
        started = started && rest >= dec(step->spanMinute.value_or(0));
    if (started)
        steps += Decimal(1);
    return m_arith.cashD(CalcArith::divAt(price, perUnit, 6) * steps);
}

void TableFeeCalc::applyTo(OrderEntity& order, const TableReckonRulesEntity& rule, const OrderCalcContext& ctx)
{
    // The order must have its tableParty. Each call appends a new fee line without looking for an
    // earlier one.
    const OrderEntityTableParty& party = *order.tableParty;
    const bool paused = party.status == enumName(OrderStatus::closed);
    if (paused && !party.endTime)
        throw OrderCalcError("a paused table stay without its end time");
    // While paused the stay ends at the moment of the pause; pauseDuration holds just the
    // stretches already resumed, so the current one is not taken off twice.
    const qint64 end = paused ? *party.endTime : ctx.nowMs;
    const CalcArith arith(ctx.decimalsDigits);
    const Fee fee = TableFeeCalc(rule, arith, ctx.timeZone).compute(party.openTime.value_or(0), end, party.pauseDuration.value_or(0));
    if (fee.amount.sign() > 0) {
        // A fee for the starting period has no hours; one unit stands in, which also keeps the
        // division below from dividing by 0.
        const Decimal hours = fee.hours.isZero() ? Decimal(1) : fee.hours;
        const QString timeCharge = enumName(GoodsType::timeCharge);
        GoodsCartEntity line;
        line.id = order.tableId.value_or(QString());
        line.typeEnum = timeCharge;
        line.name = QStringLiteral("房台费");
        line.unitName = QStringLiteral("小时");
        line.productId = timeCharge;
        line.skuId = timeCharge;
        line.barCode = timeCharge;
        // The totals take the fee itself, not price times number: 100 over 3 hours gives a unit
        // price of 33.333333, but the line still totals 100.
        line.salePrice = line.originPrice = CalcArith::divAt(fee.amount, hours, 6).toDouble();
        line.totalOriginPrice = line.totalPrice = fee.amount.toDouble();
        line.number = hours.toDouble();
        order.cartList.push_back(std::move(line));
        order.reckonFee = fee.amount.toDouble();
    } else {
        order.reckonFee = 0.0;
    }
    order.reckonHoldTime = fee.minutes;
}

void TableFeeCalc::pause(OrderEntityTableParty& party, qint64 nowMs)
{
    // A second pause must keep the first endTime, or the time between the two would be charged.
    if (party.status == enumName(OrderStatus::closed) && party.endTime)
        return; // already paused
    party.status = enumName(OrderStatus::closed);
    party.endTime = nowMs;
}

void TableFeeCalc::resume(OrderEntityTableParty& party, qint64 nowMs)
{
    // A clock that went backwards adds nothing, so pauseDuration never shrinks here.
    if (party.status == enumName(OrderStatus::closed) && party.endTime && nowMs > *party.endTime)
        party.pauseDuration = party.pauseDuration.value_or(0) + (nowMs - *party.endTime);
    party.status = enumName(OrderStatus::opening);
    // Clearing endTime lets the next pause record its own moment.
    party.endTime.reset();
}
