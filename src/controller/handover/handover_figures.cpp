/*
 * Adds up one shift in a single pass: compute() fills the record's heading, then feeds orders,
 * prepayments, top-ups and goods rows to a Tally, whose finish() writes the sums into the record.
 * Orders, prepayments and top-ups pass their payment rows to payment(), which fills the per-kind
 * buckets and the per-pay-type entries. Sums stay Decimal until finish(), while some plain
 * counters go straight into the record on the way. finish() must come last and once, as it appends
 * to the record's lists.
 */
#include "controller/handover/handover_figures.h"
#include "common/decimal.h"
#include <QHash>
#include <algorithm>

namespace {
const QString kCashPayType = QStringLiteral("cash");

// Where a payment row comes from. It decides whether the row counts toward the order amount,
// whether it goes to the pay or the refund side, and how a bank card and cash change are treated.
enum class Source { sale, refund, charge };

struct Bucket {
    Decimal amount;
    qint64 count = 0;
};

// The amounts in info are filled in only by finish(); until then the exact sums are kept beside
// it. folded marks an entry whose sums have moved into another one: it is skipped in the output
// rather than erased, because m_payTypeIndex refers to entries by position.
struct PayTypeTotals {
    SaleStatisticPaymentInfo info;
    Decimal total, pay, refund;
    bool folded = false;
};

struct SaleTypeTotals {
    SaleStatisticSaleType info;
    Decimal total, pay, refund;

    void addPay(const Decimal& v)
    {
        pay += v;
        total += v;
        ++info.payNumber;
        ++info.totalNumber;
    }
    void addRefund(const Decimal& v)
    {
        refund += v;
        total += v;
        ++info.refundNumber;
        ++info.totalNumber;
    }
    SaleStatisticSaleType done() const
    {
        SaleStatisticSaleType t = info;
        t.totalAmount = total.toDouble();
        t.payAmount = pay.toDouble();
        t.refundAmount = refund.toDouble();
        return t;
    }
};

// row is the first row met for its key and supplies the descriptive fields; number and price
// replace its own figures at the end.
struct GoodsTotals {
    SaleStatisticInfoEntity row;
    Decimal number, price;
    bool live = true;
};

bool present(const std::optional<QString>& s) { return s && !s->isEmpty(); }

class Tally {
public:
    Tally(HandoverWorkRecordEntity& r, QStringList& problems) : m_r(r), m_problems(problems)
    {
        m_sale.info.id = QStringLiteral("sale");
        m_sale.info.name = QStringLiteral("销售");
        m_charge.info.id = QStringLiteral("memberCharge");
        m_charge.info.name = QStringLiteral("储值");
    }

    void order(const OrderEntity& o)
    {
        if (o.status == QLatin1String("closed"))
            sale(o);
        else if (o.status == QLatin1String("refund"))
            refund(o);
    }

    // Only the payment side is touched: the amount reaches the buckets, the order amount and the
    // pay types, but neither the turnover nor the number of sales.
    void prepayment(const OrderEntityPaymentList& p) { payment(p, Source::sale, p.orderId.value_or(QString())); }

    // A top-up adds to the turnover and to its own sale type. Its payments fill the buckets too,
    // but payment() keeps them out of the order amount.
    void charge(const MemberChargeRecordEntity& c)
    {
        Decimal paid;
        if (c.payAmount)
            paid = Decimal::fromDouble(*c.payAmount);
        else
            problem(QStringLiteral("top-up %1 has no payAmount, counted as 0").arg(c.id.value_or(QString())));
        m_turnover += paid;
        m_chargeAmount += paid;
        m_r.memberChargeOrderNumber += 1.0;
        for (const auto& p : c.paymentList)
            payment(p, Source::charge, c.id.value_or(QString()));
        m_charge.addPay(paid);
    }

    void goods(const SaleStatisticInfoEntity& row)
    {
        // A line without a SKU (a table's bound tea fee, its time fee) is counted under its goods
        // and name, apart from every SKU.
        const QString base = present(row.skuId) ? *row.skuId
                                                : QStringLiteral("noSku:") + row.goodsId.value_or(QString()) + u':' + row.name.value_or(QString());
        // Given-away goods get a separate entry, so a SKU sold twice and given once yields two
        // rows, of 2 and of 1.
        const QString key = row.isGive == 1.0 ? base + QStringLiteral("_give") : base;
        const auto it = m_goodsIndex.constFind(key);
        if (it == m_goodsIndex.cend()) {
            m_goodsIndex.insert(key, int(m_goods.size()));
            m_goods.push_back({row, Decimal::fromDouble(row.number), Decimal::fromDouble(row.price)});
            return;
        }
        GoodsTotals& g = m_goods[size_t(*it)];
        g.number += Decimal::fromDouble(row.number);
        g.price += Decimal::fromDouble(row.price);
        // Example: rows of 2 and -2 bring the sum to 0 and retire the entry; a later row of 1 no
        // longer finds the key and opens a new entry with 1. The retired one stays in m_goods,
        // since removing it would shift the positions the index holds.
        if (g.number.isZero()) {
            // Sold and refunded alike: the SKU drops out; a later row starts it afresh.
            g.live = false;
            m_goodsIndex.erase(it);
        }
    }

    void finish()
    {
        m_r.totalTurnoverAmount = m_turnover.toDouble();
        m_r.receivedAmount = m_received.toDouble();
        m_r.totalOrderAmount = m_orderAmount.toDouble();
        m_r.realCashAmount = m_r.receivedAmount;
        m_r.totalRefundOrderAmount = m_refundOrderAmount.toDouble();
        m_r.cashPayAmount = m_cash.amount.toDouble();
        m_r.cashPayNumber = m_cash.count;
        m_r.wechatPayAmount = m_wechat.amount.toDouble();
        m_r.wechatPayNumber = m_wechat.count;
        m_r.aliPayAmount = m_ali.amount.toDouble();
        m_r.aliPayNumber = m_ali.count;
        m_r.cloudPayAmount = m_cloud.amount.toDouble();
        m_r.cloudPayNumber = double(m_cloud.count);
        m_r.bankPayAmount = m_bank.amount.toDouble();
        m_r.bankPayNumber = double(m_bank.count);
        m_r.otherPayAmount = m_other.amount.toDouble();
        m_r.otherPayNumber = double(m_other.count);
        m_r.memberDepositAmount = m_deposit.amount.toDouble();
        m_r.memberDepositNumber = m_deposit.count;
        m_r.memberChargeOrderAmount = m_chargeAmount.toDouble();
        m_r.toZeroAmount = m_toZero.toDouble();
        m_r.discountAmount = m_discount.toDouble();
        m_r.memberDiscountAmount = m_memberDiscount.toDouble();
        m_r.totalDiscountAmount = m_totalDiscount.toDouble();
        m_r.memberPayAmount = m_memberPay.toDouble();

        if (m_sale.info.totalNumber != 0)
            m_r.saleTypeList.push_back(m_sale.done());
        if (m_charge.info.totalNumber > 0)
            m_r.saleTypeList.push_back(m_charge.done());

        // Must run before the entries are copied out below, or the bare cash would still be listed
        // on its own.
        foldBareCash();
        m_r.paymentList.reserve(m_payTypes.size());
        for (const PayTypeTotals& t : m_payTypes) {
            if (t.folded)
                continue;
            SaleStatisticPaymentInfo p = t.info;
            p.totalAmount = t.total.toDouble();
            p.payAmount = t.pay.toDouble();
            p.refundAmount = t.refund.toDouble();
            m_r.paymentList.push_back(std::move(p));
        }

        // Pointers into m_goods are sorted instead of the rows themselves; they stay valid because
        // nothing is added to m_goods from here on.
        std::vector<const GoodsTotals*> live;
        live.reserve(m_goods.size());
        for (const GoodsTotals& g : m_goods)
            if (g.live)
                live.push_back(&g);
        // Largest quantity first; equal quantities keep the order they were first sold in.
        std::stable_sort(live.begin(), live.end(), [](const GoodsTotals* a, const GoodsTotals* b) { return a->number > b->number; });
        m_r.productList.reserve(live.size());
        for (const GoodsTotals* g : live) {
            SaleStatisticInfoEntity row = g->row;
            row.number = g->number.toDouble();
            row.price = g->price.toDouble();
            m_r.productList.push_back(std::move(row));
        }
    }

private:
    void sale(const OrderEntity& o)
    {
        const Decimal paid = Decimal::fromDouble(o.payAmount.toDouble());
        m_turnover += paid;
        for (const auto& p : o.paymentList)
            payment(p, Source::sale, o.id);
        m_sale.addPay(paid);
        if (present(o.memberId)) {
            m_memberPay += paid;
            ++m_r.memberPayNumber;
        }
        // A sale refunded in full gave nothing away; one discounted down to 0 did.
        const Decimal refunded = Decimal::fromDouble(o.refundAmount).abs();
        // Paid 50 and refunded 50: the discounts are left out. Paid 50 and refunded 20: they count
        // in full. Paid 0 because of a discount: sign() is 0, so the test fails and they count
        // too.
        if (paid.sign() > 0 && refunded >= paid)
            return;
        for (const auto& d : o.discountAmountList)
            discount(d, o.id);
    }

    // The refund is added with the sign it is stored with, so a negative one lowers the turnover
    // and the member sum. A member's refund still raises memberPayNumber, which counts sales and
    // refunds alike.
    void refund(const OrderEntity& o)
    {
        const Decimal back = Decimal::fromDouble(o.refundAmount);
        m_turnover += back;
        ++m_r.totalRefundOrderNumber;
        m_refundOrderAmount += back;
        for (const auto& p : o.paymentList)
            payment(p, Source::refund, o.id);
        if (present(o.memberId)) {
            m_memberPay += back;
            ++m_r.memberPayNumber;
        }
        m_sale.addRefund(back);
    }

    void discount(const OrderEntityDiscountAmountList& d, const QString& orderId)
    {
        if (!d.amount) {
            problem(QStringLiteral("a discount of order %1 has no amount, counted as 0").arg(orderId));
            return;
        }
        const Decimal v = Decimal::fromDouble(*d.amount);
        // Added before the type is looked at, so the total also holds discounts of a type that
        // none of the branches below names and can differ from the sum of the three parts.
        m_totalDiscount += v;
        const QString type = d.type.value_or(QString());
        if (type == QLatin1String("memberDiscount") || type == QLatin1String("memberRatio"))
            m_memberDiscount += v;
        else if (type == QLatin1String("wipeZero"))
            m_toZero += v;
        else if (type == QLatin1String("discount") || type == QLatin1String("memberOrderCoupon") ||
                 type == QLatin1String("saleDiscount") || type == QLatin1String("memberGoodsCoupon"))
            m_discount += v;
    }

    Bucket& bucketOf(const QString& payType, Source source)
    {
        if (payType == kCashPayType)
            return m_cash;
        if (payType == QLatin1String("wechatPay"))
            return m_wechat;
        if (payType == QLatin1String("aliPay"))
            return m_ali;
        if (payType == QLatin1String("cloudQkPay"))
            return m_cloud;
        if (payType == QLatin1String("deposit"))
            return m_deposit;
        // A bank card that pays a top-up is counted with the other kinds.
        if (payType == QLatin1String("bank") && source != Source::charge)
            return m_bank;
        // Unknown or empty kinds end up here too, so each payment lands in exactly one bucket.
        return m_other;
    }

    // Books one payment row three ways: into the received and order amounts, into the bucket of
    // its kind and into the entry of its pay type. A row without an amount is reported but still
    // counted, as a payment of 0.
    void payment(const OrderEntityPaymentList& p, Source source, const QString& ownerId)
    {
        Decimal amount;
        if (p.amount)
            amount = Decimal::fromDouble(p.amount->toDouble());
        else
            problem(QStringLiteral("payment %1 of %2 has no amount, counted as 0").arg(p.id.value_or(QString()), ownerId));
        const QString payType = p.payType.value_or(QString());
        // The change handed back at a sale is a cash row of its own (negative, marked as a
        // pre-payment); a refund gives it back positive. It moves money but is no payment.
        const bool change = payType == kCashPayType && p.isPrePay == 1 &&
                            ((source == Source::sale && amount.isNegative()) || (source == Source::refund && amount.sign() > 0));
        // Example: goods for 87 paid with a 100 note come as cash rows of 100 and -13. Both
        // amounts are added, giving 87, but the second has step 0, so the sale shows one cash
        // payment instead of two.
        const int step = change ? 0 : 1;

        // Cash counts as received whatever its isIdeal says; other kinds only when isIdeal is 1.
        if (p.isIdeal == 1 || payType == kCashPayType)
            m_received += amount;
        Bucket& b = bucketOf(payType, source);
        b.amount += amount;
        b.count += step;
        if (source != Source::charge)
            m_orderAmount += amount;

        QString key;
        if (present(p.payTypeId)) {
            key = *p.payTypeId;
        } else {
            key = payType;
            // A sale may lack the pay-type record (an older till's rows); refunds and top-ups
            // always copy it, so its absence there is a fault of the row.
            if (source != Source::sale || payType.isEmpty())
                problem(QStringLiteral("payment %1 of %2 has no payTypeId, counted under \"%3\"").arg(p.id.value_or(QString()), ownerId, payType));
        }
        PayTypeTotals* t = nullptr;
        if (const auto it = m_payTypeIndex.constFind(key); it != m_payTypeIndex.cend()) {
            t = &m_payTypes[size_t(*it)];
        } else {
            m_payTypeIndex.insert(key, int(m_payTypes.size()));
            // The pointer is taken only after the entry has been added, because growing the vector
            // may move its elements.
            t = &m_payTypes.emplace_back();
            t->info.id = key;
            t->info.payType = p.payType;
            t->info.payName = p.payName;
            t->info.isIdeal = p.isIdeal;
        }
        t->total += amount;
        t->info.totalNumber += step;
        if (source == Source::refund) {
            t->refund += amount;
            t->info.refundNumber += step;
        } else {
            t->pay += amount;
            t->info.payNumber += step;
        }
    }

    // Cash keyed by its kind alone (no pay type's id: a reservation's deposit as it was once
    // written, an older till's sale) is the shop's cash: it joins the cash pay type's entry, so
    // the shift shows one cash figure.
    void foldBareCash()
    {
        // Finds the entry by its key, which is the text of the cash kind itself. The first other
        // entry of kind cash takes the sums over; if there is none, the bare entry stays and is
        // listed as it is.
        const auto bare = m_payTypeIndex.constFind(kCashPayType);
        if (bare == m_payTypeIndex.cend())
            return;
        PayTypeTotals& from = m_payTypes[size_t(*bare)];
        // A payTypeId could have the same text as the cash kind while the payment is of another
        // kind; such an entry is left alone.
        if (from.info.payType != kCashPayType)
            return;
        for (PayTypeTotals& into : m_payTypes) {
            if (&into == &from || into.info.payType != kCashPayType)
                continue;
            into.total += from.total;
            into.pay += from.pay;
            into.refund += from.refund;
            into.info.totalNumber += from.info.totalNumber;
            into.info.payNumber += from.info.payNumber;
            into.info.refundNumber += from.info.refundNumber;
            from.folded = true;
            return;
        }
    }

    void problem(const QString& what) { m_problems << what; }

    HandoverWorkRecordEntity& m_r;
    QStringList& m_problems;
    Decimal m_turnover, m_received, m_orderAmount, m_refundOrderAmount, m_chargeAmount;
    Decimal m_toZero, m_discount, m_memberDiscount, m_totalDiscount, m_memberPay;
    Bucket m_cash, m_wechat, m_ali, m_cloud, m_bank, m_other, m_deposit;
    SaleTypeTotals m_sale, m_charge;
    std::vector<PayTypeTotals> m_payTypes;
    QHash<QString, int> m_payTypeIndex;
    std::vector<GoodsTotals> m_goods;
    QHash<QString, int> m_goodsIndex;
};
} // namespace

HandoverFigures::Result HandoverFigures::compute(const Inputs& in, const Context& context)
{
    Result out;
    HandoverWorkRecordEntity& r = out.record;
    r.id = context.id;
    r.startTime = context.startTime;
    r.endTime = context.endTime;
    r.shopId = context.shop.id;
    r.cashierId = context.clerk.id;
    if (const auto& e = context.clerk.employeeSnap) {
        OrderEntityCashierSnap snap;
        snap.name = e->name;
        snap.code = e->code;
        snap.telephone = e->telephone;
        r.cashierSnap = snap;
    }
    r.terminalId = context.terminal.id;
    OrderEntityTerminalSnap terminal;
    terminal.id = context.terminal.id;
    terminal.name = context.terminal.name;
    terminal.macId = context.terminal.macId;
    r.terminalSnap = terminal;
    r.prepareAmount = context.prepareAmount;
    r.totalOrderNumber = qint64(in.orders.size());

    // The tally refers to out.record and out.problems, so finish() has to run before out is
    // returned.
    Tally tally(r, out.problems);
    for (const OrderEntity& o : in.orders)
        tally.order(o);
    for (const auto& p : in.prepayments)
        tally.prepayment(p);
    for (const auto& c : in.recharges)
        tally.charge(c);
    for (const auto& c : in.cardRecharges)
        tally.charge(c);
    for (const auto& row : in.statistics)
        tally.goods(row);
    tally.finish();
    return out;
}
