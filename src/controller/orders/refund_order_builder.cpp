/*
 * Works out what may still be returned of an order and builds the refund order for it, without
 * storing or publishing anything. A normal refund begins with start; setRefundableNumbers then
 * writes the open quantities onto the sold lines, where refundLines and compute read them, so it
 * has to run before both. compute yields negative quantities and amounts, which paymentRows
 * spreads over the payments and applied adds to the refunded order. refusal is a separate path
 * that returns a whole online order at once. Sums are done in Decimal and turned back to double
 * only when stored in a field.
 */
#include "controller/orders/refund_order_builder.h"
#include "common/decimal.h"
#include "model/enums.h"
#include "utils/order_calc/order_calc_utils.h"
#include "utils/utils.h"
#include <stdexcept>

namespace {

Decimal dec(double v) { return Decimal::fromDouble(v); }
// An absent value counts as zero.
Decimal dec(const std::optional<Num>& v) { return v ? Decimal::fromDouble(v->toDouble()) : Decimal(); }

// The result points into the given vector and lasts only as long as that vector is not changed;
// null when no line has the id.
const GoodsCartEntity* lineById(const std::vector<GoodsCartEntity>& lines, const QString& id)
{
    for (const auto& l : lines)
        if (l.id == id)
            return &l;
    return nullptr;
}

struct LocalRefunds {
    Decimal quantity; // positive
    Decimal amount;   // positive
};

// Adds up what the given refunds returned of one line. Refund lines keep the id of the sold line,
// which is what makes the match possible, and their negative values are made positive here.
LocalRefunds localRefundsOf(const QString& lineId, const std::vector<OrderEntity>& earlierRefunds)
{
    LocalRefunds r;
    for (const OrderEntity& refund : earlierRefunds)
        for (const GoodsCartEntity& l : refund.cartList)
            if (l.id == lineId) {
                r.quantity += dec(l.refundNumber).abs();
                r.amount += dec(l.totalPrice).abs();
            }
    return r;
}

// What is left of a line's amount: its total less what earlier refunds returned of it. The
// refunds stored here say it exactly; when the order knows of more refunded units (refunds made
// at another till), those count at the line's average price.
Decimal lineRest(const GoodsCartEntity& line, const std::vector<OrderEntity>& earlierRefunds, int digits)
{
    const Decimal total = dec(line.totalPrice);
    const Decimal number = dec(line.number);
    // Relies on maxRefundNumber having been set by setRefundableNumbers; without that the whole
    // line could look as if it had been returned.
    const Decimal alreadyQty = number - dec(line.maxRefundNumber);
    const LocalRefunds local = localRefundsOf(line.id, earlierRefunds);
    Decimal already;
    // Example: 3 units sold for 10.00, one of them refunded at another till, so 2 are left and no
    // local refund exists. The quantities 0 and 1 differ, so 10.00 * 1 / 3 = 3.33 counts as
    // returned and 6.67 is left. A line with number zero skips the division.
    if (local.quantity == alreadyQty)
        already = local.amount;
    else if (!number.isZero())
        already = (total * alreadyQty).divide(number, digits, RoundingMode::HalfUp);
    const Decimal rest = total - already;
    return rest.isNegative() ? Decimal() : rest;
}

Decimal localRefundTotal(const std::vector<OrderEntity>& earlierRefunds)
{
    Decimal sum;
    for (const OrderEntity& r : earlierRefunds)
        sum += dec(r.refundAmount).abs();
    return sum;
}

// What is still paid: the order's own account of its refunds, or that of the refunds stored
// here when it knows of fewer (a copy from the backend that has not yet heard of them).
Decimal remainingPaid(const OrderEntity& order, const std::vector<OrderEntity>& earlierRefunds)
{
    const Decimal paid = dec(order.payAmount.toDouble());
    // refundAmount is negative on the order, so adding it subtracts. Example: 50 paid and -10 on
    // the order leave 40, but local refunds of 15 leave 35, and the smaller value wins.
    Decimal rest = paid + dec(order.refundAmount);
    const Decimal byLocal = paid - localRefundTotal(earlierRefunds);
    if (byLocal < rest)
        rest = byLocal;
    return rest.isNegative() ? Decimal() : rest;
}

OrderEntityCashierSnap cashierSnapOf(const CashierInfoEntity& clerk)
{
    // Refuses a clerk without an employee record before its fields are read; the callers have to
    // expect the exception.
    if (!clerk.employeeSnap)
        throw std::invalid_argument("the signed-in clerk has no employee record");
    OrderEntityCashierSnap s;
    s.id = clerk.id;
    s.code = clerk.employeeSnap->code;
    s.name = clerk.employeeSnap->name;
    s.telephone = clerk.employeeSnap->telephone;
    return s;
}

OrderEntityCreatorSnap creatorOf(const CashierInfoEntity& clerk)
{
    // Reads employeeSnap without a check of its own: refundOrderOf calls cashierSnapOf first,
    // which throws when it is absent.
    OrderEntityCreatorSnap c;
    c.nickName = clerk.employeeSnap->name;
    c.telephone = clerk.employeeSnap->telephone;
    return c;
}

// The fields that every refund order takes from the clerk, shop and till.
OrderEntity refundOrderOf(const RefundOrderOrigin& o)
{
    if (!o.shop.id || o.shop.id->isEmpty())
        throw std::invalid_argument("the shop has no id");
    OrderEntity r;
    r.id = o.id;
    r.status = enumName(OrderStatus::refund);
    r.orderNo = o.orderNo;
    r.cashierId = o.clerk.id.value_or(QString());
    r.cashierSnap = cashierSnapOf(o.clerk);
    r.shopId = *o.shop.id;
    OrderEntityShopSnap shop;
    shop.id = o.shop.id;
    shop.shopName = o.shop.shopName;
    shop.logo = o.shop.logo;
    shop.shopCode = o.shop.shopCode;
    r.shopSnap = shop;
    r.merchantId = o.shop.merchantId;
    r.terminalId = o.terminal.id;
    OrderEntityTerminalSnap terminal;
    terminal.id = o.terminal.id;
    terminal.name = o.terminal.name;
    terminal.macId = o.terminal.macId;
    r.terminalSnap = terminal;
    r.creatorSnap = creatorOf(o.clerk);
    r.createdAt = o.nowMs;
    r.updatedAt = o.nowMs;
    return r;
}

} // namespace

bool RefundOrderBuilder::isFullyRefunded(const OrderEntity& order)
{
    const Decimal paid = dec(order.payAmount.toDouble());
    // An order with nothing paid never counts as fully refunded, although its refund of zero would
    // equal the amount paid.
    return paid.sign() > 0 && dec(order.refundAmount).abs() >= paid;
}

// Makes the shell of a refund, with no lines, payments or amount; compute fills in lines and
// amount after each edit.
OrderEntity RefundOrderBuilder::start(const OrderEntity& refunded, const RefundOrderOrigin& origin)
{
    OrderEntity r = refundOrderOf(origin);
    r.serialNo = QString::number(origin.serialNo);
    // Links the refund to its order. Earlier refunds are later found by this id; for a table
    // sub-order initRefundOrder replaces it with the master order's id.
    r.masterId = refunded.id;
    r.familiarizeId = refunded.familiarizeId;
    r.refundAmount = 0;
    r.packFee = 0;
    r.remark = origin.remark;
    r.memberId = refunded.memberId;
    if (refunded.memberSnap)
        r.memberSnap = OrderEntityMemberSnap::fromJson(refunded.memberSnap->toJson());
    r.userCouponId = refunded.userCouponId;
    r.userId = refunded.userId;
    r.tableId = refunded.tableId;
    if (refunded.tableParty)
        r.tableParty = OrderEntityTableParty::fromJson(refunded.tableParty->toJson());
    return r;
}

// Gives the open quantity of each line, in the order of cartList. Example: 5 sold, -1 marked on
// the order and 2 returned by local refunds give min(4, 3) = 3, so whichever side knows of more
// refunds sets the limit.
std::vector<double> RefundOrderBuilder::refundableNumbers(const OrderEntity& refunded, const std::vector<OrderEntity>& earlierRefunds)
{
    std::vector<double> out;
    out.reserve(refunded.cartList.size());
    for (const GoodsCartEntity& line : refunded.cartList) {
        const Decimal number = dec(line.number);
        const Decimal byOrder = number + dec(line.refundNumber);
        const Decimal byLocal = number - localRefundsOf(line.id, earlierRefunds).quantity;
        Decimal left = byOrder < byLocal ? byOrder : byLocal;
        if (left.isNegative())
            left = Decimal();
        out.push_back(left.toDouble());
    }
    return out;
}

void RefundOrderBuilder::setRefundableNumbers(OrderEntity& refunded, const std::vector<OrderEntity>& earlierRefunds)
{
    const std::vector<double> left = refundableNumbers(refunded, earlierRefunds);
    for (size_t i = 0; i < left.size(); ++i)
        refunded.cartList[i].maxRefundNumber = left[i];
}

// Says when an order can only be returned whole: its first payment is of type accounting, it has a
// cheapFree discount, or it was paid in several parts. In the last case paymentRows reverses each
// payment in full, so a part of the amount could not be spread.
bool RefundOrderBuilder::wholeRefundOnly(const OrderEntity& refunded)
{
    if (!refunded.paymentList.empty() && refunded.paymentList.front().payType == enumName(PayType::accounting))
        return true;
    for (const auto& e : refunded.discountAmountList)
        if (e.type == enumName(DiscountType::cheapFree))
            return true;
    return refunded.paymentList.size() > 1;
}

// Turns the chosen quantities, matched to the sold lines by index, into refund lines. Lines beyond
// the end of quantities are not returned.
std::vector<GoodsCartEntity> RefundOrderBuilder::refundLines(const OrderEntity& refunded, const std::vector<double>& quantities)
{
    std::vector<GoodsCartEntity> out;
    for (size_t i = 0; i < quantities.size() && i < refunded.cartList.size(); ++i) {
        const GoodsCartEntity& line = refunded.cartList[i];
        // The sign of the input does not matter, and a quantity above what is still open is cut
        // down to it.
        Decimal q = dec(quantities[i]).abs();
        const Decimal max = dec(line.maxRefundNumber);
        if (q > max)
            q = max;
        // Also drops lines that have nothing left to return, since their limit is zero.
        if (q.sign() <= 0)
            continue;
        GoodsCartEntity copy = GoodsCartEntity::fromJson(line.toJson());
        // Only the refund quantity and the cost and list price totals turn negative here; number
        // stays as sold and totalPrice is set later by compute. Example: 2 units at a cost price
        // of 3 give a totalCostPrice of -6.
        copy.refundNumber = (-q).toDouble();
        copy.totalCostPrice = (dec(line.costPrice) * -q).toDouble();
        copy.totalOriginPrice = (dec(line.originPrice) * -q).toDouble();
        out.push_back(std::move(copy));
    }
    return out;
}

// Prices a refund by what was really paid for the order. The refund and its lines are taken by
// value, so on an error the caller still has its last state; the result then holds the error text
// and no order.
RefundComputation RefundOrderBuilder::compute(OrderEntity refund, std::vector<GoodsCartEntity> lines, const OrderEntity& refunded,
                                              const std::vector<OrderEntity>& earlierRefunds, const OrderCalcContext& ctx)
{
    const int digits = ctx.decimalsDigits;
    refund.cartList = std::move(lines);
    // The calculation fills the refund's own totals; the line prices and the refund amount are
    // replaced below by shares of the sold amounts.
    auto priced = OrderCalcUtils::refundOrderCalc(refund, ctx);
    if (!priced)
        return {std::nullopt, OrderCalcUtils::errorText()};
    OrderEntity out = std::move(*priced);
    const Decimal rest = remainingPaid(refunded, earlierRefunds);

    Decimal sum;
    for (GoodsCartEntity& r : out.cartList) {
        const GoodsCartEntity* sold = lineById(refunded.cartList, r.id);
        if (!sold)
            return {std::nullopt, QStringLiteral("退单商品不在原订单中")};
        const Decimal q = dec(r.refundNumber).abs();
        const Decimal left = lineRest(*sold, earlierRefunds, digits);
        // Starts from all that is left of the line, so the last units also take the rounding.
        // Example: 3 units for 10.00 returned one at a time give 3.33, 3.33 and then 10.00 - 6.66
        // = 3.34.
        Decimal amount = left;
        if (q < dec(sold->maxRefundNumber) && !dec(sold->number).isZero()) {
            const Decimal share = (dec(sold->totalPrice) * q).divide(dec(sold->number), digits, RoundingMode::HalfUp);
            // A rounded share must not exceed what is left of the line.
            if (share < left)
                amount = share;
        }
        r.totalPrice = (-amount).toDouble();
        sum += amount;
    }

    // Everything that is left goes back: exactly what remains paid, the difference to the lines
    // (order-level amounts, rounding) carried by the first line that stays a return with it.
    bool everything = !out.cartList.empty() || refunded.cartList.empty();
    // A line that was already returned completely has a limit of zero and may be missing from the
    // refund. An order without any lines counts as returned whole, so its remaining amount can
    // still go back.
    for (const GoodsCartEntity& sold : refunded.cartList) {
        const GoodsCartEntity* r = lineById(out.cartList, sold.id);
        const Decimal q = r ? dec(r->refundNumber).abs() : Decimal();
        if (q < dec(sold.maxRefundNumber))
            everything = false;
    }
    if (everything) {
        // Example: lines of 2 and 28 with 27 still paid give a difference of -3. The first line
        // would become -1 and is skipped; the second takes it and becomes 25.
        const Decimal diff = rest - sum;
        if (!diff.isZero())
            for (GoodsCartEntity& r : out.cartList) {
                const Decimal amount = -dec(r.totalPrice) + diff;
                if (!amount.isNegative()) {
                    r.totalPrice = (-amount).toDouble();
                    break;
                }
            }
        // The order's amount is what remains paid, whether or not a line could carry the
        // difference.
        sum = rest;
    }
    // Only a partial refund can fail here, because a whole one was just set equal to the rest. It
    // happens when the line prices add up to more than is still paid, for instance after an
    // order-level discount.
    if (sum > rest)
        return {std::nullopt, overRefundText()};
    out.refundAmount = (-sum.round(digits)).toDouble();
    return {std::move(out), QString()};
}

// Makes one refund row for each payment of the order, with a new id and relationId pointing to the
// payment it reverses. An order without payments gives no rows.
std::vector<OrderEntityPaymentList> RefundOrderBuilder::paymentRows(const OrderEntity& refunded, double refundAmount, qint64 nowMs)
{
    std::vector<OrderEntityPaymentList> out;
    const bool single = refunded.paymentList.size() == 1;
    for (const OrderEntityPaymentList& paid : refunded.paymentList) {
        OrderEntityPaymentList row = OrderEntityPaymentList::fromJson(paid.toJson());
        row.id = Utils::uuid();
        // A single payment takes the refund's negative amount, which may be partial. With several
        // payments each one is reversed in full and refundAmount is not used, which fits
        // wholeRefundOnly.
        const double amount = single ? refundAmount : (-dec(paid.amount)).toDouble();
        row.amount = Num(amount);
        row.received = Num(amount);
        if (!paid.changeFee)
            row.changeFee = Num(0.0);
        row.status = 1;
        row.relationId = paid.id;
        row.createdAt = nowMs;
        out.push_back(std::move(row));
    }
    return out;
}

// Returns the order as it stands after the refund. Both sides carry negative values, so marks add
// up over several refunds: -1 on a line and -2 in the refund give -3.
OrderEntity RefundOrderBuilder::applied(OrderEntity refunded, const OrderEntity& refund, qint64 nowMs)
{
    for (const GoodsCartEntity& r : refund.cartList)
        for (GoodsCartEntity& line : refunded.cartList)
            if (line.id == r.id) {
                line.refundNumber = (dec(line.refundNumber) + dec(r.refundNumber)).toDouble();
                break;
            }
    for (const auto& e : refund.discountAmountList)
        refunded.discountAmountList.push_back(e);
    refunded.refundAmount = (dec(refunded.refundAmount) + dec(refund.refundAmount)).toDouble();
    // Example: 50 paid, -10 refunded before and -15 now give a refundAmount of -25 and an amount
    // of 25. The amount never drops below zero.
    const Decimal amount = dec(refunded.payAmount.toDouble()) + dec(refunded.refundAmount);
    refunded.amount = amount.isNegative() ? 0.0 : amount.toDouble();
    refunded.updatedAt = nowMs;
    std::vector<OrderEntityRefundOrderList> list = refunded.refundOrderList.value_or(std::vector<OrderEntityRefundOrderList>{});
    // The newest refund comes first in the list.
    list.insert(list.begin(), summary(refund));
    refunded.refundOrderList = std::move(list);
    return refunded;
}

// Raises the refund marks of an order copy to what the local refunds prove, and never lowers them,
// since the copy may know of refunds made elsewhere. Example: a line marked -1 with 3 units
// returned locally becomes -3.
OrderEntity RefundOrderBuilder::withLocalRefunds(OrderEntity copy, const std::vector<OrderEntity>& earlierRefunds)
{
    for (GoodsCartEntity& line : copy.cartList) {
        const Decimal local = localRefundsOf(line.id, earlierRefunds).quantity;
        if (dec(line.refundNumber).abs() < local)
            line.refundNumber = (-local).toDouble();
    }
    const Decimal local = localRefundTotal(earlierRefunds);
    // The amount is recomputed only when the refund total changes; otherwise the copy's own figure
    // stands.
    if (dec(copy.refundAmount).abs() < local) {
        copy.refundAmount = (-local).toDouble();
        const Decimal amount = dec(copy.payAmount.toDouble()) - local;
        copy.amount = amount.isNegative() ? 0.0 : amount.toDouble();
    }
    return copy;
}

OrderEntityRefundOrderList RefundOrderBuilder::summary(const OrderEntity& refund)
{
    OrderEntityRefundOrderList s;
    s.id = refund.id;
    s.orderNo = refund.orderNo;
    s.cartList = refund.cartList;
    s.refundAmount = refund.refundAmount;
    return s;
}

// Builds the refund of an online order that is refused whole. Returns none when the calculation
// fails, and throws as refundOrderOf does when the clerk or shop data is incomplete.
std::optional<OrderEntity> RefundOrderBuilder::refusal(const OrderEntity& refused, const RefundOrderOrigin& origin, const OrderCalcContext& ctx)
{
    OrderEntity r = refundOrderOf(origin);
    r.serialNo = refused.serialNo;
    // Takes over the refused order's own master id, so the refund of a table batch points to the
    // table's master order and not to the batch.
    r.masterId = refused.masterId;
    // Replaces the short snapshots made by refundOrderOf with ones read from the full employee,
    // shop and terminal records.
    if (origin.clerk.employeeSnap)
        r.cashierSnap = OrderEntityCashierSnap::fromJson(origin.clerk.employeeSnap->toJson());
    r.shopSnap = OrderEntityShopSnap::fromJson(origin.shop.toJson());
    r.terminalSnap = OrderEntityTerminalSnap::fromJson(origin.terminal.toJson());
    r.memberId = refused.memberId;
    r.memberSnap = refused.memberSnap;
    r.tableId = refused.tableId;
    r.tableParty = refused.tableParty;
    for (const GoodsCartEntity& line : refused.cartList) {
        GoodsCartEntity copy = GoodsCartEntity::fromJson(line.toJson());
        // The whole sold quantity moves to refundNumber and nothing stays sold: a line of 2
        // becomes number 0 with refundNumber 2.
        copy.refundNumber = line.number;
        copy.number = 0;
        r.cartList.push_back(std::move(copy));
    }
    auto priced = OrderCalcUtils::refundOrderCalc(r, ctx);
    if (!priced)
        return std::nullopt;
    OrderEntity out = std::move(*priced);
    // Each line returns what it was sold for and the order what was paid for it, so the
    // customer gets back the discounted price, not the list price.
    for (size_t i = 0; i < out.cartList.size() && i < refused.cartList.size(); ++i)
        out.cartList[i].totalPrice = refused.cartList[i].totalPrice;
    Decimal paid;
    for (const OrderEntityPaymentList& p : refused.paymentList) {
        // Sums the payments while building a reversing row for each. Payments of 20 and 5 give
        // rows of -20 and -5 and a paid total of 25.
        paid += dec(p.amount);
        OrderEntityPaymentList row = OrderEntityPaymentList::fromJson(p.toJson());
        row.amount = Num((-dec(p.amount)).toDouble());
        out.paymentList.push_back(std::move(row));
    }
    // Without payment rows the order's payAmount is the only record of what the customer paid.
    if (refused.paymentList.empty())
        paid = dec(refused.payAmount.toDouble());
    out.refundAmount = paid.round(ctx.decimalsDigits).toDouble();
    return out;
}
