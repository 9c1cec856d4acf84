/*
 * Offers the order calculations to the rest of the till: full recomputation, refund, member
 * charge, cart sums and the discount entries of the dialogs. orderCalc, refundOrderCalc and
 * orderMemberChargeCalc work on the order passed in and turn a std::exception into a log line, a
 * toast and an empty result, so callers must test what they get back. Sums are kept in Decimal and
 * become doubles only when stored or returned.
 */
#include "utils/order_calc/order_calc_utils.h"
#include "common/clock.h"
#include "model/enums.h"
#include "model/order_entity.h"
#include "service/core/logger_service.h"
#include "utils/cash_config_holder.h"
#include "utils/order_calc/cart_scope.h"
#include "utils/order_calc/order_calc_error.h"
#include "utils/order_calc/order_recalc.h"
#include "utils/order_calc/table_fee_calc.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"

namespace {

void reportFailure(const char* what, const std::exception& e)
{
    LoggerService::log(QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(e.what())));
    ToastUtils::toastError(OrderCalcUtils::errorText());
}

// A missing amount is an error and not zero, so an incomplete row ends the calculation instead of
// skewing the paid total.
Decimal paymentAmount(const OrderEntityPaymentList& p)
{
    if (!p.amount)
        throw OrderCalcError("a payment row without amount");
    return Decimal::fromDouble(p.amount->toDouble());
}

} // namespace

OrderCalcContext OrderCalcContext::current()
{
    OrderCalcContext ctx;
    ctx.decimalsDigits = CashConfigHolder::current().decimalsDigits;
    ctx.nowMs = Clock::current().nowMs();
    return ctx;
}

OrderEntity* OrderCalcUtils::orderCalc(OrderEntity& order, const OrderCalcContext& ctx)
{
    try {
        OrderRecalc(order, ctx).run();
        return &order;
    } catch (const std::exception& e) {
        reportFailure("orderCalc", e);
        return nullptr;
    }
}

// Works in three steps: line totals from refundNumber, one refund discount entry from the
// price-locked lines, then the refund spread over the payment rows. The order is rewritten in
// place along the way; the result is a separate object made through JSON.
std::optional<OrderEntity> OrderCalcUtils::refundOrderCalc(OrderEntity& order, const OrderCalcContext& ctx)
{
    try {
        const CalcArith a(ctx.decimalsDigits);
        Decimal price, cost, discount;
        for (GoodsCartEntity& line : order.cartList) {
            if (line.typeEnum == enumName(GoodsType::group))
                for (auto& item : line.groupSnap)
                    item.refundNumber = -item.number; // a set meal goes back whole
            const Decimal n = CalcArith::dec(line.refundNumber);
            const Decimal lineCost = CalcArith::dec(line.costPrice) * n;
            const Decimal lineTotal = CalcArith::dec(line.salePrice) * n;
            line.totalCostPrice = lineCost.toDouble();
            line.totalPrice = lineTotal.toDouble();
            cost += lineCost;
            price += lineTotal;
            // The test for zero also guards the division below: value_or evaluates its argument
            // first, so the rounded quotient is computed even when the exact one exists.
            if (line.isSalesLock == 1 && line.number != 0) {
                const Decimal d = CalcArith::dec(line.discountPrice), sold = CalcArith::dec(line.number);
                // A discountPrice of 10 on 4 sold is 2.5 a unit, so a refundNumber of -2 adds -5;
                // 10 on 3 has no finite quotient and is taken to 40 places.
                const Decimal perUnit = d.exactQuotient(sold).value_or(d.divide(sold, 40, RoundingMode::HalfEven));
                discount += perUnit * n;
            }
        }
        if (!discount.isZero()) {
            OrderEntityDiscountAmountList e;
            e.id = Utils::uuid();
            e.type = enumName(DiscountType::refundOrder);
            e.name = enumLabel(DiscountType::refundOrder);
            e.isSubOrder = 1;
            e.amount = discount.abs().toDouble();
            order.discountAmountList.push_back(std::move(e));
            order.discountAmount = discount.abs().toDouble();
        }
        order.totalCostPrice = cost.toDouble();
        const Decimal refund = a.cashD(price);
        order.refundAmount = refund.toDouble();

        auto& rows = order.paymentList;
        if (rows.size() == 1) {
            rows.front().amount = Num(refund.toDouble());
            rows.front().createdAt = ctx.nowMs;
        } else if (rows.size() > 1) {
            // The refund is divided among the rows by the share each row paid, the rounding rest
            // on the last row, so that the rows add up to the refund and not to the whole payment.
            Decimal paid;
            // The weights are all read before any row is overwritten, because the second loop
            // writes the refund into the same amount fields.
            std::vector<Decimal> weights;
            for (const auto& r : rows) {
                weights.push_back(paymentAmount(r).abs());
                paid += weights.back();
            }
            Decimal given;
            // A refund of -10 over three rows that paid 1 each gives -3.33, -3.33 and, as the
            // rest, -3.34 at two decimals. When the paid sum is zero the first row takes it all
            // and the others get zero.
            for (size_t i = 0; i < rows.size(); ++i) {
                Decimal part;
                if (i + 1 == rows.size())
                    part = refund - given;
                else if (!paid.isZero())
                    part = a.cashD(refund * weights[i].divide(paid, 12, RoundingMode::HalfEven));
                else if (i == 0)
                    part = refund;
                given += part;
                rows[i].amount = Num(part.toDouble());
                rows[i].createdAt = ctx.nowMs;
            }
        }
        return OrderEntity::fromJson(order.toJson());
    } catch (const std::exception& e) {
        reportFailure("refundOrderCalc", e);
        return std::nullopt;
    }
}

OrderEntity* OrderCalcUtils::orderMemberChargeCalc(OrderEntity& order, const OrderCalcContext& ctx)
{
    try {
        Decimal paid;
        for (const auto& p : order.paymentList)
            paid += paymentAmount(p);
        // A closed order keeps the paidAmount it has; its rows are still summed, so a row without
        // amount fails there too.
        if (order.status != enumName(OrderStatus::closed))
            order.paidAmount = Num(CalcArith(ctx.decimalsDigits).cash(paid));
        return &order;
    } catch (const std::exception& e) {
        reportFailure("orderMemberChargeCalc", e);
        return nullptr;
    }
}

QList<double> OrderCalcUtils::getCashPayGroup(double amount)
{
    static const int notes[] = {1, 5, 10, 20, 50, 100};
    const Decimal x = Decimal::fromDouble(amount);
    // Only notes above the amount: the checkout's amount field already holds the exact amount.
    QList<double> out;
    const Decimal hundred(100);
    // Whole hundreds are set aside and the notes are tried on the rest: 130 leaves 30, which gives
    // 150 and 200.
    const Decimal base = x > hundred ? CalcArith::wholeQuotient(x, hundred) * hundred : Decimal();
    const Decimal rest = x - base;
    for (int v : notes)
        if (Decimal(v) >= rest) {
            const double a = (base + Decimal(v)).toDouble();
            if (out.isEmpty() || out.back() != a)
                out << a;
        }
    return out;
}

// packFee is added as it stands, not multiplied by the line's number.
Decimal OrderCalcUtils::packPlus(const Decimal& base, const GoodsCartEntity& line)
{
    Decimal r = base + CalcArith::dec(line.totalRecipePrice);
    if (line.isTakeaway == 1)
        r += CalcArith::dec(line.packFee);
    return r;
}

double OrderCalcUtils::calcPackPlus(double base, const GoodsCartEntity& line)
{
    return packPlus(CalcArith::dec(base), line).toDouble();
}

Decimal OrderCalcUtils::cartListTotal(const std::vector<GoodsCartEntity>& lines, bool leaveOutMemberPriced,
                                      const CartScope& scope, bool returnCartNumber)
{
    Decimal sum;
    for (const auto& line : lines) {
        if (!scope.contains(line) || (leaveOutMemberPriced && line.isMemberPrice))
            continue;
        sum += CalcArith::dec(returnCartNumber ? line.number : line.totalPrice);
    }
    return sum;
}

double OrderCalcUtils::calcCartListTotalPrice(const std::vector<GoodsCartEntity>& lines, bool leaveOutMemberPriced,
                                              const CartScope& scope, bool returnCartNumber)
{
    return cartListTotal(lines, leaveOutMemberPriced, scope, returnCartNumber).toDouble();
}

// Nothing is caught here: unlike with orderCalc, an exception from applyTo reaches the caller.
OrderEntity& OrderCalcUtils::tableServiceAmountCalc(OrderEntity& order, const TableReckonRulesEntity& rule,
                                                    const OrderCalcContext& ctx)
{
    TableFeeCalc::applyTo(order, rule, ctx);
    return order;
}

// Recomputes a copy without the entry of that id, so the caller gets the figures as they stand
// before that entry applies; nullopt means the recomputation failed, which orderCalc has already
// reported.
std::optional<OrderEntity> OrderCalcUtils::dialogCopy(const OrderEntity& order, const QString& entryId, const OrderCalcContext& ctx)
{
    OrderEntity copy = order;
    auto& list = copy.discountAmountList;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.id == entryId; }), list.end());
    if (!orderCalc(copy, ctx))
        return std::nullopt;
    return copy;
}

// Stores the amount as a negative whatever sign it came with, 5 and -5 both as -5, and a missing
// one as zero. A score entry also sets the order's deductScore.
void OrderCalcUtils::putDialogEntry(OrderEntity& order, OrderEntityDiscountAmountList entry)
{
    entry.amount = -Decimal::fromDouble(entry.amount.value_or(0)).abs().toDouble();
    if (entry.type == enumName(DiscountType::score))
        order.deductScore = entry.score;
    auto& list = order.discountAmountList;
    // The wipeZero entries go before the search, so a new wipeZero entry is appended, while
    // another type replaces the first entry of its own type.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& e) { return e.type == enumName(DiscountType::wipeZero); }),
               list.end());
    auto same = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.type == entry.type; });
    if (same != list.end())
        *same = std::move(entry);
    else
        list.push_back(std::move(entry));
}
