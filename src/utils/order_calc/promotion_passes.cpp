/*
 * Applies the sales promotions of the context to the order's working lines, after the coupons and
 * before the whole-order discounts are spread. runPasses goes through the promotions kind by kind;
 * a pass finds its lines with reachOf, rewrites their prices in place and hands the total saved to
 * applied, so a later pass works on the prices an earlier one left. The free-pieces kind only
 * collects candidates there, and applyBestCheapFree then carries out the best of them. It has to
 * follow runPasses with the cart unchanged in between, because candidates refer to lines by index.
 * Values a promotion needs but lacks end the recomputation with an error naming the promotion.
 */
#include "utils/order_calc/promotion_passes.h"
#include "model/sale_promotion_entity.h"
#include "utils/order_calc/order_calc_error.h"
#include "utils/order_calc/order_calc_utils.h"
#include "utils/order_calc/stored_form.h"
#include "utils/order_calc/string_numbers.h"
#include <QHash>
#include <algorithm>

namespace {

std::string idOf(const SalePromotionEntity& p) { return p.id.value_or(QString()).toStdString(); }

// Throws, so callers need no return after it. OrderRecalc::run catches the error and puts the name
// of the running step in front.
[[noreturn]] void fail(const SalePromotionEntity& p, const std::string& why)
{
    throw OrderCalcError("promotion " + idOf(p) + ": " + why);
}

// A value the promotion record keeps unconverted, used as a number (a numeric text is accepted).
Decimal numberOf(const SalePromotionEntity& p, const Json& v, const char* what)
{
    if (v.is_number())
        return Decimal::fromDouble(v.get<double>());
    // Text that does not parse falls through to the failure below, as do null and every other JSON
    // type.
    if (v.is_string())
        if (auto d = Decimal::parse(v.get<std::string>()))
            return *d;
    fail(p, std::string(what) + " is not a number");
}

const Decimal kOne(1);

} // namespace

void PromotionPasses::runPasses()
{
    using Pass = void (PromotionPasses::*)(const SalePromotionEntity&);
    // The order of this table is the order in which kinds take effect, whatever their order in the
    // context; within one kind the context's order holds. Moving a row changes prices, since a
    // reduction, for example, measures the subtotal the special prices have left.
    static const struct {
        const char* kind;
        Pass pass;
    } passes[] = {
        {"saleDiscount", &PromotionPasses::saleDiscount},
        {"intervalDiscount", &PromotionPasses::intervalDiscount},
        {"reduction", &PromotionPasses::reduction},
        {"productDiscount", &PromotionPasses::productDiscount},
        {"cheapFree", &PromotionPasses::cheapFreeCandidate},
    };
    for (const auto& pass : passes) {
        const QString kind = QString::fromLatin1(pass.kind);
        for (const SalePromotionEntity* p : m_s.ctx.promotions) {
            if (!p || p->discountType != kind || !passesGate(*p))
                continue;
            (this->*pass.pass)(*p);
        }
    }
}

// Decides whether a promotion may run on this order at all; member-priced lines are judged one by
// one in the passes. It reads flags set by keepEntries and applyCoupons, so those steps must have
// run.
bool PromotionPasses::passesGate(const SalePromotionEntity& p) const
{
    if (m_s.ctx.excludedPromotionIds && m_s.ctx.excludedPromotionIds->contains(p.id.value_or(QString())))
        return false;
    // Only an entry of type "discount" sets this flag; wipe-zero and points entries do not shut a
    // promotion out.
    if (p.overlying.order != 1 && m_s.wholeOrderDiscountPresent)
        return false;
    // The flag is set as soon as the order carries a coupon, even one whose minimum amount was not
    // reached.
    if (p.overlying.coupon != 1 && m_s.couponPresent)
        return false;
    if (p.matchCrowdType == QLatin1String("level")) {
        if (!m_s.order.memberSnap)
            return false;
        if (!p.matchCrowd)
            fail(p, "matchCrowd absent for a level promotion");
        // A member without a level is looked up as "_", so a crowd entry without id, read as empty
        // text, does not match.
        const QString level = m_s.order.memberSnap->levelId.value_or(QStringLiteral("_"));
        return std::any_of(p.matchCrowd->begin(), p.matchCrowd->end(),
                           [&](const SalePromotionMatchCrowd& c) { return c.id.value_or(QString()) == level; });
    }
    return true;
}

// Gives one flag per line, by the same index as the working lines. A relation type other than
// product or category means the whole order.
std::vector<char> PromotionPasses::reachOf(const SalePromotionEntity& p) const
{
    const bool byGoods = p.relationType == QLatin1String("product");
    const bool byCategory = p.relationType == QLatin1String("category");
    if (!byGoods && !byCategory)
        return m_s.reach(RecalcState::Reach::wholeOrder, {});
    if (!p.relationSnap)
        fail(p, "relationSnap absent");
    std::vector<QStringView> keys;
    keys.reserve(p.relationSnap->size());
    for (const auto& r : *p.relationSnap) {
        // A target without its key is an error here, whereas applyCoupons passes such a target
        // over.
        const auto& key = byGoods ? r.barCode : r.id;
        if (!key)
            fail(p, byGoods ? "a target without barCode" : "a target without id");
        keys.push_back(*key);
    }
    return m_s.reach(byGoods ? RecalcState::Reach::barCodes : RecalcState::Reach::categories, keys);
}

bool PromotionPasses::takesMemberLine(const SalePromotionEntity& p, const GoodsCartEntity& line)
{
    return !line.isMemberPrice || p.overlying.memberPrice == 1;
}

// Takes the amount as a negative number. spreadOrderDiscounts later adds the entry to the discount
// sum but does not spread it, since the lines already carry the cut.
void PromotionPasses::applied(const SalePromotionEntity& p, const Decimal& amount)
{
    const QString id = p.id.value_or(QString());
    m_s.appliedPromotionIds << id;
    m_s.addEntry(id, p.discountType.value_or(QString()), p.title.value_or(QString()), amount);
}

// A special unit price, or a ratio of the list price, on the goods in scope. A member price on
// such a line is withdrawn first, whatever the promotion's switches say.
void PromotionPasses::saleDiscount(const SalePromotionEntity& p)
{
    const std::vector<char> in = reachOf(p);
    const bool byRatio = p.specifyType == QLatin1String("ratio");
    // Read at the first line in scope, so a promotion lacking its value fails only when it would
    // really be used.
    std::optional<Decimal> ratio, special;
    Decimal saved;
    auto& lines = m_s.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!in[i])
            continue;
        WorkLine& w = lines[i];
        GoodsCartEntity& line = *w.line;
        if (line.isMemberPrice) {
            // memberPriceSum becomes the order's member discount entry later, so what is withdrawn
            // here must leave it, or the order would be credited with both the member price and
            // this promotion.
            m_s.memberPriceSum -= w.discountPrice;
            w.setSalePrice(OrderCalcUtils::packPlus(w.originPrice, line));
            w.setDiscountPrice(Decimal());
            line.isMemberPrice = false;
        }
        const Decimal& n = w.number;
        const Decimal& origin = w.originPrice;
        Decimal sale, b;
        if (byRatio) {
            if (!ratio)
                ratio = numberOf(p, p.discountRatio, "discountRatio");
            sale = origin * *ratio; // recipes and pack fee are not added
            // List price 20, ratio 0.8, 2 pieces: the unit price becomes 16 and b is (20 - 16) * 2
            // = 8.
            b = (origin - sale) * n;
        } else {
            if (!p.discountAmount)
                fail(p, "discountAmount absent for a special price");
            if (!special)
                special = CalcArith::dec(*p.discountAmount);
            sale = *special;
            // Measured from the current unit price, which includes recipes and pack fee: 20 plus a
            // recipe of 2, special price 15, 2 pieces gives (22 - 15) * 2 = 14.
            b = (w.salePrice - sale) * n;
        }
        w.setSalePrice(sale);
        w.setTotalPrice(m_s.arith.cashD(sale * n));
        w.setDiscountPrice(b);
        saved += b;
    }
    if (saved.sign() > 0)
        applied(p, -saved);
}

// Each time the count of one goods item reaches the promotion's number of pieces, one unit of
// the line that reached it is discounted. Lines are counted from the end of the cart.
void PromotionPasses::intervalDiscount(const SalePromotionEntity& p)
{
    const std::vector<char> in = reachOf(p);
    const bool cycle = p.isCycle == 1;
    QHash<QString, Decimal> counts;
    QSet<QString> done; // goods already discounted once (no cycle)
    Decimal total;
    const bool specify = p.specifyType == QLatin1String("specify");
    std::optional<Decimal> off; // the amount, or the ratio taken off
    auto& lines = m_s.lines();
    // The test comes before the decrement, so the body sees the last index down to 0 and an empty
    // cart is not entered.
    for (size_t i = lines.size(); i-- > 0;) {
        WorkLine& w = lines[i];
        GoodsCartEntity& line = *w.line;
        if (!in[i] || !takesMemberLine(p, line))
            continue;
        // Lines without a bar code share the empty key and are counted together as one item.
        const QString key = line.barCode.value_or(QString());
        if (done.contains(key))
            continue;
        const Decimal& n = w.number;
        auto c = counts.find(key);
        Decimal count = c == counts.end() ? n : *c + n;
        if (!p.minNumberPerOrder)
            fail(p, "minNumberPerOrder absent");
        const Decimal pieces(*p.minNumberPerOrder);
        if (count < pieces) {
            counts.insert(key, count);
            continue;
        }
        const Decimal& sale = w.salePrice;
        // With "specify", a missing amount becomes 0 and takes nothing off, while a given amount
        // of 0 takes off the whole unit price; the check of discountAmount below keeps the two
        // apart.
        if (!off)
            off = specify ? (p.discountAmount ? CalcArith::dec(*p.discountAmount) : Decimal())
                          : kOne - numberOf(p, p.discountRatio, "discountRatio");
        Decimal v;
        if (specify)
            v = p.discountAmount && off->isZero() ? sale : *off; // an amount of 0 makes the piece free
        else
            v = sale * *off;
        v = -v;
        if (cycle) {
            if (pieces.isZero())
                fail(p, "minNumberPerOrder 0 in a cycle");
            // 7 pieces with a step of 3 give k = 2, so two units are discounted, and 1 piece is
            // carried over to the next line of the same goods.
            const Decimal k = CalcArith::wholeQuotient(count, pieces);
            counts.insert(key, count - k * pieces);
            v = v * k;
        } else {
            done.insert(key);
            counts.remove(key);
        }
        const Decimal lineTotal = w.totalPrice;
        if (!lineTotal.isNegative() && (lineTotal + v).isNegative())
            v = -lineTotal; // never below 0
        // A member-priced line keeps its member saving in the figure; both parts are negative.
        w.setDiscountPrice(line.isMemberPrice ? v + w.discountPrice : v);
        total += v;
        // The part of the line total that remains: 30 with 5 off gives 25 / 30 = 0.833333. A total
        // of 0 is divided by 1 instead, which avoids dividing by zero.
        const Decimal f = CalcArith::divAt(lineTotal + v, lineTotal.isZero() ? kOne : lineTotal, 6);
        m_s.scaleLine(w, f);
    }
    if (total.isNegative())
        applied(p, total);
}

// An amount off when the subtotal in scope reaches a tier, spread over the scoped lines.
void PromotionPasses::reduction(const SalePromotionEntity& p)
{
    const std::vector<char> in = reachOf(p);
    const bool withMember = p.overlying.memberPrice == 1;
    // The choice about member-priced lines must agree with takesMemberLine in the loop below, so
    // that the amount off is measured on the same lines that bear it.
    const Decimal subtotal = m_s.sumOf(in, !withMember);
    if (!p.conditionRules || p.conditionRules->empty())
        return;
    const SalePromotionConditionRules* tier = nullptr;
    // The last tier reached wins, which relies on the tiers being stored in ascending order: with
    // tiers at 50 and 100, a subtotal of 120 takes the one at 100. A tier without a limit counts
    // as 0.
    for (auto it = p.conditionRules->rbegin(); it != p.conditionRules->rend(); ++it)
        if (subtotal >= CalcArith::dec(it->limitAmount.value_or(0))) {
            tier = &*it;
            break;
        }
    if (!tier)
        return;
    if (!tier->discountAmount)
        fail(p, "a tier without discountAmount");
    Decimal off = CalcArith::dec(*tier->discountAmount);
    if (p.isCycle == 1) {
        if (!tier->limitAmount || *tier->limitAmount == 0)
            fail(p, "a cycle tier without limitAmount");
        // With 10 off per 100, a subtotal of 250 holds the limit twice, so 20 comes off and the
        // factor below is 230 / 250 = 0.92.
        off = off * CalcArith::wholeQuotient(subtotal, CalcArith::dec(*tier->limitAmount));
    }
    if (off > subtotal)
        off = subtotal.isNegative() ? Decimal() : subtotal; // at most the goods it applies to
    const Decimal f = CalcArith::divAt(subtotal - off, subtotal.isZero() ? kOne : subtotal, 6);
    auto& lines = m_s.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        WorkLine& w = lines[i];
        if (!in[i] || !takesMemberLine(p, *w.line))
            continue;
        m_s.scaleLine(w, f);
        // The whole gap to the list total, so it includes earlier cuts and any member price, not
        // just this reduction.
        w.setDiscountPrice(w.totalOriginPrice - w.totalPrice);
    }
    applied(p, -off);
}

// A ratio off the lines in scope when their count of pieces reaches a tier.
void PromotionPasses::productDiscount(const SalePromotionEntity& p)
{
    const std::vector<char> in = reachOf(p);
    const bool withMember = p.overlying.memberPrice == 1;
    const Decimal pieces = m_s.sumOf(in, !withMember, true);
    if (!p.conditionRules)
        return;
    const SalePromotionConditionRules* tier = nullptr;
    // Searched from the last tier as in reduction, but compared by pieces instead of money.
    for (auto it = p.conditionRules->rbegin(); it != p.conditionRules->rend(); ++it)
        if (pieces >= CalcArith::dec(it->minNumberPerOrder.value_or(0))) {
            tier = &*it;
            break;
        }
    if (!tier)
        return;
    if (!tier->discountRatio)
        fail(p, "a tier without discountRatio");
    // The ratio is the part still paid: 0.8 gives 0.2 off, so a line of 50 is cut by 10.
    const Decimal off = kOne - CalcArith::dec(*tier->discountRatio);
    Decimal total;
    auto& lines = m_s.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        WorkLine& w = lines[i];
        if (!in[i] || !takesMemberLine(p, *w.line))
            continue;
        const Decimal lineTotal = w.totalPrice;
        Decimal cut = lineTotal * off;
        if (!lineTotal.isNegative() && cut > lineTotal)
            cut = lineTotal;
        const Decimal f = CalcArith::divAt(lineTotal - cut, lineTotal.isZero() ? kOne : lineTotal, 6);
        w.setDiscountPrice(cut);
        m_s.scaleLine(w, f);
        total += cut;
    }
    applied(p, -total);
}

// Of every group of pieces in scope the cheapest are free. Each promotion of this kind makes a
// candidate; only the best one is applied (applyBestCheapFree). Lines sold by weight (a
// fractional quantity) cannot be counted in pieces and stay out.
void PromotionPasses::cheapFreeCandidate(const SalePromotionEntity& p)
{
    const std::vector<char> in = reachOf(p);
    // Each line in scope stands for its pieces, all at its unit price.
    struct Pieces {
        size_t line;
        // Pieces are kept as a count rather than one entry each, so the work grows with the lines
        // and not with the quantities.
        long long count;
    };
    std::vector<Pieces> lines;
    Candidate cand;
    cand.promotion = &p;
    const auto& cart = m_s.order.cartList;
    const auto& work = m_s.lines();
    long long count = 0;
    for (size_t i = 0; i < cart.size(); ++i) {
        const GoodsCartEntity& line = cart[i];
        if (!in[i] || !takesMemberLine(p, line))
            continue;
        const Decimal& n = work[i].number;
        // Lines with a quantity of zero or below stay out too, which keeps the total count from
        // going negative.
        if (!CalcArith::isWhole(n) || n.sign() <= 0)
            continue;
        cand.scope.push_back(i);
        lines.push_back({i, n.toLongLong()});
        count += lines.back().count;
    }
    if (!p.minNumberPerOrder)
        fail(p, "minNumberPerOrder absent");
    if (*p.minNumberPerOrder == 0)
        fail(p, "minNumberPerOrder 0");
    if (p.giveNumber.is_null())
        fail(p, "giveNumber absent");
    const Decimal give = numberOf(p, p.giveNumber, "giveNumber");
    // The dearest pieces first; pieces of equal price keep the cart's order.
    std::stable_sort(lines.begin(), lines.end(),
                     [&](const Pieces& a, const Pieces& b) { return cart[a.line].salePrice > cart[b.line].salePrice; });

    const long long groupSize = *p.minNumberPerOrder;
    // Each full group pays for its size less the given pieces, and leftover pieces are paid in
    // full: 7 pieces in groups of 3 with 1 given make 2 * 2 + 1 = 5 paid and 2 free.
    const Decimal paidD = Decimal(count / groupSize) * (Decimal(groupSize) - give) + Decimal(count % groupSize);
    // Giving more than the group size would make the paid count negative; the clamp turns that
    // into all pieces free.
    long long paidLeft = std::clamp<long long>(paidD.toLongLong(), 0, count);

    // Merge the pieces back into one line per line id, in the order the sorted pieces meet them.
    const std::vector<size_t>& first = firstOfId();
    std::vector<size_t> slot(cart.size(), SIZE_MAX); // by first line of an id: its merged line
    for (const Pieces& l : lines) {
        const Decimal& price = work[l.line].salePrice;
        // The paid count is used up from the dearest line down, and a line may be split: with 1
        // left to pay, a line of 3 has 1 paid and 2 free.
        const long long paid = std::min(paidLeft, l.count);
        paidLeft -= paid;
        const long long free = l.count - paid;
        cand.discount += price * Decimal(free);
        size_t& at = slot[first[l.line]];
        if (at == SIZE_MAX) {
            at = cand.merged.size();
            // The first line met is the dearest of its id in scope, and it becomes the source the
            // merged line is built on.
            cand.merged.push_back({l.line, 0, Decimal(), paid == 0, false});
        }
        Merged& m = cand.merged[at];
        m.pieces += l.count;
        m.total += price * Decimal(paid);
        m.anyFree = m.anyFree || free > 0;
    }
    if (cand.discount.sign() > 0)
        m_candidates.push_back(std::move(cand));
}

// For each cart line, the index of the first line with the same id. The result is kept for all
// candidates and rebuilt only when the cart's size differs, so whoever rearranges the cart must
// clear it.
const std::vector<size_t>& PromotionPasses::firstOfId()
{
    const auto& cart = m_s.order.cartList;
    if (m_firstOfId.size() != cart.size()) {
        m_firstOfId.resize(cart.size());
        StringNumbers ids(cart.size());
        std::vector<size_t> firstOf; // by id number
        for (size_t i = 0; i < cart.size(); ++i) {
            const size_t k = size_t(ids.number(cart[i].id));
            // Relies on ids being numbered from 0 in the order they first appear: a number equal
            // to the size means a new id.
            if (k == firstOf.size())
                firstOf.push_back(i);
            m_firstOfId[i] = firstOf[k];
        }
    }
    return m_firstOfId;
}

// Writes a merged line's figures over its source line, which is still at its old place in the
// cart.
void PromotionPasses::merge(const Merged& m)
{
    WorkLine& w = m_s.lines()[m.source];
    GoodsCartEntity& line = *w.line;
    toStoredForm(line);
    w.number = Decimal(m.pieces);
    line.number = double(m.pieces);
    w.setTotalPrice(m_s.arith.cashD(m.total));
    if (m.pieces == 1)
        w.setDiscountPrice(m.firstFree ? w.originPrice : w.discountPrice);
    else
        w.setDiscountPrice(Decimal(m.pieces) * w.originPrice - m.total);
    if (m.anyFree)
        w.setSalePrice(CalcArith::divAt(m.total, Decimal(m.pieces), 4));
}

void PromotionPasses::applyBestCheapFree()
{
    if (m_candidates.empty())
        return;
    // The stable sort lets the promotion that comes first in the context win when two save the
    // same.
    std::stable_sort(m_candidates.begin(), m_candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.discount > b.discount; });
    Candidate& best = m_candidates.front();
    const auto& cart = m_s.order.cartList;
    // Every line of an id in scope goes; the merged lines, made from the first line of each, go
    // to the end.
    const std::vector<size_t>& first = firstOfId();
    std::vector<char> hit(cart.size()), drop(cart.size());
    for (size_t i : best.scope)
        hit[first[i]] = 1;
    // Marks by id, so a line outside the promotion's scope goes as well when it shares its id with
    // one inside.
    for (size_t i = 0; i < cart.size(); ++i)
        drop[i] = hit[first[i]];
    std::vector<size_t> sources;
    sources.reserve(best.merged.size());
    // Merging comes before regrouping because the sources are indexes into the present order of
    // lines.
    for (const Merged& m : best.merged) {
        merge(m);
        sources.push_back(m.source);
    }
    m_s.regroupLines(drop, sources);
    // The indexes are stale after regrouping, and the size check in firstOfId would miss that if
    // the number of lines happened to stay the same.
    m_firstOfId.clear();
    applied(*best.promotion, -best.discount);
    m_candidates.clear();
}
