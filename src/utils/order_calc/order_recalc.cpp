#include "utils/order_calc/order_recalc.h"
#include "model/enums.h"
#include "model/table_reckon_rules_entity.h"
#include "utils/order_calc/order_calc_error.h"
#include "utils/order_calc/order_calc_utils.h"
#include "utils/utils.h"

namespace {

const Decimal kWhole(1);

bool isOneOf(const std::optional<QString>& v, std::initializer_list<const char*> names)
{
    if (!v)
        return false;
    for (const char* n : names)
        if (*v == QLatin1String(n))
            return true;
    return false;
}

// The whole-order kinds the checkout adds and the recomputation spreads over the lines.
bool isSpreadKind(const std::optional<QString>& type) { return isOneOf(type, {"discount", "wipeZero", "score"}); }

QString label(DiscountType t) { return enumLabel(t).value_or(QString()); }

// The member's unit price of a line, when the member's kind of price applies to it; extras are
// what the line adds to a price (recipes, and the pack fee on take-away).
std::optional<Decimal> memberUnitPrice(const GoodsCartEntity& line, const OrderEntityMemberSnap& member,
                                       const Decimal& origin, const Decimal& extras)
{
    const QString kind = member.discountType.value_or(QString());
    const std::optional<double>* price = nullptr;
    if (kind == QLatin1String("member"))
        price = &line.memberPrice;
    else if (kind == QLatin1String("member2"))
        price = &line.memberPrice2;
    else if (kind == QLatin1String("member3"))
        price = &line.memberPrice3;
    else if (kind == QLatin1String("member4"))
        price = &line.memberPrice4;
    if (price)
        return *price ? std::optional(CalcArith::dec(**price) + extras) : std::nullopt;
    if (kind == QLatin1String("ratio") && member.discountRatio)
        return origin * CalcArith::dec(*member.discountRatio) + extras;
    return std::nullopt;
}

bool isEmpty(const std::optional<QString>& s) { return !s || s->isEmpty(); }

} // namespace

std::span<const OrderRecalc::Step> OrderRecalc::steps()
{
    static const Step table[] = {
        {"keepEntries", &OrderRecalc::keepEntries},
        {"removeTimeFeeLine", &OrderRecalc::removeTimeFeeLine},
        {"priceLines", &OrderRecalc::priceLines},
        {"setSendType", &OrderRecalc::setSendType},
        {"writeRefundAmount", &OrderRecalc::writeRefundAmount},
        {"addTableFee", &OrderRecalc::addTableFee},
        {"writeRecipeTotal", &OrderRecalc::writeRecipeTotal},
        {"applyCoupons", &OrderRecalc::applyCoupons},
        {"promotionPasses", &OrderRecalc::promotionPasses},
        {"applyBestCheapFree", &OrderRecalc::applyBestCheapFree},
        {"addMemberPriceEntry", &OrderRecalc::addMemberPriceEntry},
        {"spreadOrderDiscounts", &OrderRecalc::spreadOrderDiscounts},
        {"computePayable", &OrderRecalc::computePayable},
        {"giveRoundingRest", &OrderRecalc::giveRoundingRest},
        {"writeTotals", &OrderRecalc::writeTotals},
        {"reportPromotions", &OrderRecalc::reportPromotions},
    };
    return table;
}

void OrderRecalc::run()
{
    for (const Step& step : steps()) {
        try {
            (this->*step.run)();
        } catch (const std::exception& e) {
            throw OrderCalcError(std::string(step.name) + ": " + e.what());
        }
    }
}

// The checkout's own entries (whole-order discount, wipe-zero, points), refund entries and
// entries of sub-orders stay; the derived ones are rebuilt below.
void OrderRecalc::keepEntries()
{
    for (const auto& e : m_s.order.discountAmountList) {
        if (e.type == QLatin1String("discount"))
            m_s.wholeOrderDiscountPresent = true;
        if (isOneOf(e.type, {"wipeZero", "discount", "refundOrder", "score"}) || e.isSubOrder == 1)
            m_s.entries.push_back(e);
    }
}

// The party's running fee line stands under the order's table id and is charged anew below; a fee
// merged in from another table carries an id of its own (the table it was charged for and its
// order), so it stays wherever the order moves.
void OrderRecalc::removeTimeFeeLine()
{
    if (!m_s.order.tableId)
        return;
    const QString tableId = *m_s.order.tableId;
    auto& cart = m_s.order.cartList;
    cart.erase(std::remove_if(cart.begin(), cart.end(),
                              [&](const GoodsCartEntity& l) {
                                  return l.typeEnum == QLatin1String("timeCharge") && l.id == tableId;
                              }),
               cart.end());
}

// Each line's figures are computed here from its own doubles, read once, and kept for the steps
// after it.
void OrderRecalc::priceLines()
{
    const CalcArith& a = m_s.arith;
    m_s.sendTypeBefore = m_s.order.sendType;
    const auto& member = m_s.order.memberSnap;
    std::vector<WorkLine> priced;
    priced.reserve(m_s.order.cartList.size());
    for (GoodsCartEntity& line : m_s.order.cartList) {
        if (line.isTakeaway == 0)
            m_s.allTakeaway = false;
        WorkLine& w = priced.emplace_back();
        w.line = &line;
        w.number = CalcArith::dec(line.number);
        w.originPrice = CalcArith::dec(line.originPrice);
        const Decimal& n = w.number;
        const Decimal recipe = CalcArith::dec(line.totalRecipePrice);
        const Decimal pack = CalcArith::dec(line.packFee);
        const Decimal extras = line.isTakeaway == 1 ? recipe + pack : recipe;
        const Decimal unit = w.originPrice + extras;
        if (line.isSalesLock == 1) {
            // A locked line keeps its list price and takes part in nothing else.
            const Decimal origin = a.cashD(unit * n);
            w.setTotalOriginPrice(origin);
            w.setSalePrice(unit);
            m_s.originSum += origin;
            m_s.refundSum += unit * CalcArith::dec(line.refundNumber);
            const Decimal total = a.cashD(unit * n);
            w.setTotalPrice(total);
            w.setDiscountPrice(total - origin);
            w.totalCostPrice = CalcArith::dec(line.totalCostPrice);
            continue;
        }
        w.setDiscountPrice(Decimal());
        line.discountDesc = QString();
        w.setTotalCostPrice(CalcArith::dec(line.costPrice) * n);
        if (line.isGive == 1) {
            line.isGive = 1;
            w.setSalePrice(Decimal());
            line.isMemberPrice = false;
            w.setTotalPrice(Decimal());
            w.setTotalOriginPrice(Decimal());
            continue;
        }
        const Decimal origin = a.cashD(unit * n);
        w.setTotalOriginPrice(origin);
        const Decimal packTotal = pack * n;
        line.totalPackPrice = packTotal.toDouble();
        Decimal sale = unit;
        Decimal total = origin;
        line.isMemberPrice = false;
        // A member's line is member-priced only when the member's kind of price applies to it, so
        // that members keep the promotions on goods without a member price.
        if (member)
            if (auto m = memberUnitPrice(line, *member, w.originPrice, extras)) {
                sale = *m;
                total = a.cashD(sale * n);
                line.isMemberPrice = true;
                w.setDiscountPrice(total - origin);
            }
        w.setSalePrice(sale);
        w.setTotalPrice(total);
        m_s.recipeSum += recipe;
        m_s.memberPriceSum += w.discountPrice;
        m_s.packSum += packTotal.viaDouble();
        m_s.refundSum += sale * CalcArith::dec(line.refundNumber);
        m_s.originSum += origin;
    }
    m_s.setLines(std::move(priced));
}

void OrderRecalc::setSendType()
{
    if (m_s.allTakeaway && !m_s.order.cartList.empty())
        m_s.order.sendType = enumName(OrderSendType::takeaway);
    else
        m_s.order.sendType = m_s.sendTypeBefore;
}

void OrderRecalc::writeRefundAmount() { m_s.order.refundAmount = m_s.refundSum.toDouble(); }

void OrderRecalc::addTableFee()
{
    OrderEntity& order = m_s.order;
    if (!order.tableParty || isEmpty(order.tableParty->reckonId))
        return;
    if (!m_s.ctx.reckonRule)
        throw OrderCalcError("a table order with a time-charge rule while tables are not in use");
    const TableReckonRulesEntity* rule = m_s.ctx.reckonRule(*order.tableParty->reckonId);
    if (!rule || !isEmpty(order.masterId))
        return;
    OrderCalcUtils::tableServiceAmountCalc(order, *rule, m_s.ctx);
    if (order.reckonFee)
        m_s.originSum += CalcArith::dec(*order.reckonFee);
}

void OrderRecalc::writeRecipeTotal() { m_s.order.totalRecipePrice = m_s.recipeSum.toDouble(); }

void OrderRecalc::applyCoupons()
{
    OrderEntity& order = m_s.order;
    if (order.couponInfo.empty()) {
        order.userCouponId.reset();
        m_s.couponPresent = false;
        return;
    }
    QStringList ids;
    for (const CouponInfoEntity& c : order.couponInfo) {
        const QString id = c.id.value_or(QString());
        if (ids.contains(id))
            continue; // the same coupon twice counts once
        ids << id;
        const bool byGoods = c.classType == QLatin1String("product");
        const bool byCategory = c.classType == QLatin1String("category");
        std::vector<QStringView> keys; // targets without a key are passed over
        for (const auto& r : c.relationList)
            if (const auto& key = byGoods ? r.barCode : r.id; (byGoods || byCategory) && key)
                keys.push_back(*key);
        using Reach = RecalcState::Reach;
        const std::vector<char> in = m_s.reach(byGoods ? Reach::barCodes : byCategory ? Reach::categories : Reach::wholeOrder, keys);
        const Decimal total = m_s.sumOf(in, false);
        if (total < CalcArith::dec(c.limitAmount))
            continue;
        Decimal off;
        if (c.type == 1) {
            if (!c.ratio)
                throw OrderCalcError("ratio coupon " + id.toStdString() + " without ratio");
            off = total * (kWhole - CalcArith::dec(*c.ratio));
        } else {
            // An amount coupon takes off at most the goods it applies to.
            off = CalcArith::dec(c.amount);
            if (off > total)
                off = total.isNegative() ? Decimal() : total;
        }
        const Decimal f = CalcArith::divAt(total - off, total.isZero() ? kWhole : total, 6);
        auto& lines = m_s.lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!in[i])
                continue;
            WorkLine& w = lines[i];
            m_s.scaleLine(w, f);
            w.setDiscountPrice(w.totalOriginPrice - w.totalPrice);
        }
        if (off.sign() > 0)
            m_s.addEntry(id, enumName(DiscountType::coupon), c.title.value_or(QString()), -off);
    }
    order.userCouponId = ids.join(QLatin1Char(','));
    m_s.couponPresent = true;
}

void OrderRecalc::promotionPasses() { m_promotions.runPasses(); }

void OrderRecalc::applyBestCheapFree() { m_promotions.applyBestCheapFree(); }

void OrderRecalc::addMemberPriceEntry()
{
    if (!m_s.memberPriceSum.isZero())
        m_s.addEntry(Utils::uuid(), enumName(DiscountType::memberDiscount), label(DiscountType::memberDiscount),
                     m_s.memberPriceSum);
}

// The whole-order discount, wipe-zero and points are spread over the unlocked lines by each
// line's share of their total before spreading. Lines that cannot carry a share (all lines at
// 0, a line of quantity 0) are passed over; the rounding rest below settles the sum.
void OrderRecalc::spreadOrderDiscounts()
{
    auto& lines = m_s.lines();
    Decimal base;
    for (const WorkLine& w : lines)
        if (w.line->isSalesLock != 1)
            base += w.totalPrice;
    for (const auto& e : m_s.entries) {
        if (!e.amount)
            throw OrderCalcError("a discount entry without amount");
        const Decimal amount = CalcArith::dec(*e.amount);
        m_s.discountSum += amount;
        if (e.isSubOrder == 1 || !isSpreadKind(e.type) || base.isZero())
            continue;
        for (WorkLine& w : lines) {
            if (w.line->isSalesLock == 1 || w.line->number == 0)
                continue;
            const Decimal lineTotal = w.totalPrice;
            const Decimal share = CalcArith::divAt(lineTotal, base, 6);
            const Decimal part = CalcArith::roundAt(amount * share, 6);
            Decimal total = m_s.arith.cashD(lineTotal + part);
            if (total.isNegative() && !lineTotal.isNegative())
                total = Decimal();
            w.setTotalPrice(total);
            w.setSalePrice(CalcArith::divAt(total, w.number, 4));
        }
    }
}

void OrderRecalc::computePayable()
{
    OrderEntity& order = m_s.order;
    order.discountAmountList = std::move(m_s.entries);
    m_s.entries.clear();
    for (const auto& p : order.paymentList) {
        if (!p.amount)
            throw OrderCalcError("a payment row without amount");
        m_s.paidSum += CalcArith::dec(p.amount->toDouble());
    }
    if (m_s.discountSum.abs() > m_s.originSum) {
        m_s.payable = Decimal();
        m_s.discountSum = -m_s.originSum;
    } else {
        m_s.payable = m_s.arith.cashD(m_s.originSum + m_s.discountSum);
    }
    // A quick collection's amount is read, never written (its JSON form and so its stored row
    // leave it out): one read back or copied, without lines, keeps the amount it was taken for.
    if (!(order.fastAmount > 0) && order.productType == QLatin1String("fastPay") && order.cartList.empty() && order.originAmount > 0)
        order.fastAmount = order.originAmount;
    if (order.fastAmount > 0) {
        m_s.originSum = CalcArith::dec(order.fastAmount);
        m_s.payable = m_s.originSum;
    }
}

// The unlocked lines' totals are brought to the payable amount less what has been paid: the
// difference goes to the first unlocked line that stays above 0 with it. The locked lines are
// the part already settled, so they stay out of the sum (counted in, the payments would be taken
// off an unlocked line a second time).
void OrderRecalc::giveRoundingRest()
{
    OrderEntity& order = m_s.order;
    Decimal linesSum, cost;
    auto& lines = m_s.lines();
    for (const WorkLine& w : lines) {
        if (w.line->isSalesLock == 1)
            continue;
        linesSum += w.totalPrice;
        cost += w.totalCostPrice;
    }
    order.totalCostPrice = cost.toDouble();
    const Decimal rest = (m_s.payable - m_s.paidSum) - linesSum;
    if (rest.isZero())
        return;
    for (WorkLine& w : lines) {
        if (w.line->isSalesLock == 1)
            continue;
        const Decimal total = w.totalPrice + rest;
        if (total.sign() > 0) {
            w.setTotalPrice(total);
            return;
        }
    }
}

void OrderRecalc::writeTotals()
{
    OrderEntity& order = m_s.order;
    const CalcArith& a = m_s.arith;
    if (order.status != enumName(OrderStatus::closed)) {
        order.productAmount = m_s.originSum.toDouble();
        order.packFee = m_s.packSum.toDouble();
        order.originAmount = a.cash(m_s.originSum);
        order.payAmount = Num(a.cash(m_s.payable));
        order.paidAmount = Num(a.cash(m_s.paidSum));
    }
    order.discountAmount = m_s.discountSum.toDouble();
    const Decimal amount = CalcArith::dec(order.payAmount.toDouble()) + CalcArith::dec(order.refundAmount);
    order.amount = amount.isNegative() ? 0.0 : amount.toDouble();
}

void OrderRecalc::reportPromotions()
{
    if (m_s.ctx.onPromotionsApplied)
        m_s.ctx.onPromotionsApplied(m_s.appliedPromotionIds);
}
