// The shift's figures from seeded shifts: each case is the rows of one shift and the fields of
// the hand-over record that a cashier reads off the shift page and the receipt.
#include "controller/handover/handover_figures.h"
#include <gtest/gtest.h>

namespace {
// Every key of expected holds in actual (objects by key, lists element by element, in order).
void expectMatches(const Json& actual, const Json& expected, const std::string& path)
{
    // An object branch looks only at the keys the case names, so a figure the case leaves out goes
    // unchecked, whatever its value. The recursion goes down through nested objects and lists and
    // builds a path such as record.paymentList[0].payAmount for the failure message.
    if (expected.is_object()) {
        // A fatal assertion in this void function returns from the current call only. A wrong type
        // ends this branch, which value() below could not read anyway, while the caller goes on to
        // compare the sibling keys.
        ASSERT_TRUE(actual.is_object()) << path << ": " << actual.dump();
        // A key absent from actual is read as null, so it fails against a number or text but
        // passes where null is expected, as with remark in the empty shift.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            expectMatches(actual.value(it.key(), Json()), it.value(), path + "." + it.key());
    } else if (expected.is_array()) {
        ASSERT_TRUE(actual.is_array()) << path << ": " << actual.dump();
        // Lists, unlike objects, must match in full: an extra or missing entry fails here, before
        // any index can run past the end. An expected empty array therefore means that no entry
        // was produced.
        ASSERT_EQ(actual.size(), expected.size()) << path << ": " << actual.dump();
        for (size_t i = 0; i < expected.size(); ++i)
            expectMatches(actual[i], expected[i], path + "[" + std::to_string(i) + "]");
    } else {
        // Json compares numbers by value across integer and floating types, so an expected 1.0
        // matches a stored 1. There is no tolerance: 0.3 must be that exact double, which is what
        // the decimal sums case relies on.
        EXPECT_EQ(actual, expected) << path;
    }
}

// Amounts are signed: money in is positive, while refunds and change are negative. The cases with
// change pass isIdeal 1 and isPrePay 1 for it. isIdeal 0 keeps the stored-value 25 out of
// receivedAmount, yet the reservation's 100, which has isIdeal 0 and isPrePay 1, is expected in
// it: 100 - 16 + 50 = 134.
Json pay(const char* payType, const char* payTypeId, double amount, int isIdeal = 1, int isPrePay = 0)
{
    Json p = {{"payType", payType}, {"payName", payType}, {"amount", amount}, {"isIdeal", isIdeal}, {"isPrePay", isPrePay}, {"status", 1}};
    // A null payTypeId leaves the key out altogether, which is how the cases model a payment
    // without its pay-type record. Assigning the null pointer would make Json read a string
    // through it.
    if (payTypeId)
        p["payTypeId"] = payTypeId;
    return p;
}
// refundAmount is what was later given back from this sale, written as a negative sum. The refund
// itself comes as a row of its own from refundOrder(), and the money must count once: a sale of 10
// with -4 beside a refund row of -4 gives a turnover of 6, not 2.
Json sale(const char* id, double payAmount, Json payments, Json discounts = Json::array(), double refundAmount = 0)
{
    return {{"id", id}, {"status", "closed"}, {"payAmount", payAmount}, {"refundAmount", refundAmount},
            {"paymentList", std::move(payments)}, {"discountAmountList", std::move(discounts)}};
}
// A refund row has payAmount 0 and carries its money in refundAmount and the payments, both
// negative. In the cash refund case it still counts as an order, so one sale and one refund give
// totalOrderNumber 2 and totalRefundOrderNumber 1.
Json refundOrder(const char* id, double refundAmount, Json payments)
{
    return {{"id", id}, {"status", "refund"}, {"payAmount", 0}, {"refundAmount", refundAmount}, {"paymentList", std::move(payments)}};
}
// The amount is positive and the type decides the figure it lands in. The cases expect
// discountAmount to take discount and memberOrderCoupon, but not wipeZero, memberDiscount or
// coupon. totalDiscountAmount takes those three as well: 0.3 + 2 + 5 = 7.3.
Json off(const char* type, double amount) { return {{"type", type}, {"amount", amount}}; }
// price is the amount for the whole line, not for one unit: three of C at 36 are expected back as
// number 3 and price 36. Returned goods have both number and price negative.
Json goods(const char* skuId, double number, double price, int isGive = 0)
{
    return {{"skuId", skuId}, {"name", std::string("商品") + skuId}, {"number", number}, {"price", price}, {"isGive", isGive}};
}

// One row of the test table. The cases use designated initializers, which must follow the
// declaration order here, so moving a field means reordering every case that sets it.
struct Shift {
    const char* name;
    Json orders = Json::array();
    Json recharges = Json::array();
    // Decoded into the same entity type as recharges but handed over as a separate input. Both end
    // up in the memberCharge figures: 100 from a recharge and 50 from a card give 150 over 2
    // records.
    Json cards = Json::array();
    Json statistics = Json::array();
    // Only a part of the record. A new figure is not covered until some case names it here.
    Json expect;
    // The exact count of reported problems. The default of 0 makes each case that doesn't set it
    // also a check that its rows raise no report.
    int problems = 0;
};

// Turns a case's Json rows into entities through T::fromJson, keeping their order. An empty list
// gives an empty vector.
template <class T> std::vector<T> records(const Json& list)
{
    std::vector<T> out;
    for (const Json& j : list)
        out.push_back(T::fromJson(j));
    return out;
}

// Runs one case against a context that is the same for all of them, so the differences between
// results come from the rows alone. The empty shift spells out most of these constants, so
// changing one here means changing that case too.
HandoverFigures::Result compute(const Shift& s)
{
    HandoverFigures::Inputs in;
    in.orders = records<OrderEntity>(s.orders);
    in.recharges = records<MemberChargeRecordEntity>(s.recharges);
    in.cardRecharges = records<MemberChargeRecordEntity>(s.cards);
    in.statistics = records<SaleStatisticInfoEntity>(s.statistics);
    HandoverFigures::Context c;
    c.id = QStringLiteral("h1");
    c.startTime = 1000;
    c.endTime = 2000;
    // The opening cash is copied into the record but is not part of realCashAmount: the empty
    // shift expects 200 for the first and 0 for the second.
    c.prepareAmount = 200;
    c.shop = ShopInfoEntity::fromJson({{"id", "shop1"}});
    // The employee snapshot has no id of its own, hence the null id in the expected cashierSnap,
    // while cashierId takes c1 from the outer object.
    c.clerk = CashierInfoEntity::fromJson({{"id", "c1"}, {"employeeSnap", {{"name", "王晓明"}, {"code", "001"}, {"telephone", "138"}}}});
    c.terminal = TerminalInfoEntity::fromJson({{"id", "t1"}, {"name", "前台"}, {"macId", "m"}});
    return HandoverFigures::compute(in, c);
}

// The table is built on the first call and then shared by test registration, the name generator
// and the test bodies. It must stay unchanged after that, because they all address a case by its
// index.
const std::vector<Shift>& shifts()
{
    static const std::vector<Shift> all = [] {
        std::vector<Shift> v;
        v.push_back({.name = "an empty shift",
                     .expect = {{"id", "h1"}, {"startTime", 1000}, {"endTime", 2000}, {"shopId", "shop1"}, {"cashierId", "c1"},
                                {"cashierSnap", {{"id", nullptr}, {"name", "王晓明"}, {"code", "001"}, {"telephone", "138"}}},
                                {"terminalId", "t1"}, {"terminalSnap", {{"id", "t1"}, {"name", "前台"}, {"macId", "m"}}},
                                {"prepareAmount", 200.0}, {"totalTurnoverAmount", 0.0}, {"receivedAmount", 0.0},
                                {"totalOrderNumber", 0}, {"realCashAmount", 0.0}, {"remark", nullptr},
                                {"paymentList", Json::array()}, {"saleTypeList", Json::array()}, {"productList", Json::array()}}});
        // 37.50 paid with 40 in cash and 2.50 handed back.
        v.push_back({.name = "cash with change",
                     .orders = {sale("o1", 37.5, {pay("cash", "pt-cash", 40), pay("cash", "pt-cash", -2.5, 1, 1)},
                                     {off("wipeZero", 0.3), off("memberDiscount", 2), off("coupon", 5)})},
                     .expect = {{"totalTurnoverAmount", 37.5}, {"receivedAmount", 37.5}, {"realCashAmount", 37.5},
                                {"cashPayAmount", 37.5}, {"cashPayNumber", 1}, {"totalOrderAmount", 37.5}, {"totalOrderNumber", 1},
                                {"toZeroAmount", 0.3}, {"memberDiscountAmount", 2.0}, {"discountAmount", 0.0}, {"totalDiscountAmount", 7.3},
                                {"paymentList", {{{"id", "pt-cash"}, {"payType", "cash"}, {"isIdeal", 1}, {"totalAmount", 37.5},
                                                  {"totalNumber", 1}, {"payAmount", 37.5}, {"payNumber", 1}, {"refundNumber", 0}}}},
                                {"saleTypeList", {{{"id", "sale"}, {"name", "销售"}, {"totalAmount", 37.5}, {"totalNumber", 1}}}}}});
        // A sale of 10 and a refund of 4 of it, both in cash.
        v.push_back({.name = "refund of -4 in cash",
                     .orders = {refundOrder("r1", -4, {pay("cash", "pt-cash", -4)}),
                                sale("o1", 10, {pay("cash", "pt-cash", 10)}, {off("discount", 1)}, -4)},
                     .expect = {{"totalTurnoverAmount", 6.0}, {"receivedAmount", 6.0}, {"cashPayAmount", 6.0}, {"cashPayNumber", 2},
                                {"totalOrderAmount", 6.0}, {"totalOrderNumber", 2}, {"totalRefundOrderNumber", 1},
                                {"totalRefundOrderAmount", -4.0}, {"discountAmount", 1.0},
                                {"paymentList", {{{"id", "pt-cash"}, {"totalAmount", 6.0}, {"totalNumber", 2}, {"payAmount", 10.0},
                                                  {"payNumber", 1}, {"refundAmount", -4.0}, {"refundNumber", 1}}}},
                                {"saleTypeList", {{{"id", "sale"}, {"totalAmount", 6.0}, {"totalNumber", 2}, {"payAmount", 10.0},
                                                   {"payNumber", 1}, {"refundAmount", -4.0}, {"refundNumber", 1}}}}}});
        // A bank card pays a top-up: counted with the other kinds, and not as an order.
        v.push_back({.name = "recharge by bank",
                     .recharges = {{{"id", "mc1"}, {"payAmount", 100}, {"amount", 120}, {"paymentList", {pay("bank", "pt-bank", 100)}}}},
                     .cards = {{{"id", "cc1"}, {"payAmount", 50}, {"paymentList", {pay("cash", "pt-cash", 50)}}}},
                     .expect = {{"totalTurnoverAmount", 150.0}, {"receivedAmount", 150.0}, {"bankPayAmount", 0.0}, {"bankPayNumber", 0.0},
                                {"otherPayAmount", 100.0}, {"otherPayNumber", 1.0}, {"cashPayAmount", 50.0}, {"totalOrderAmount", 0.0},
                                {"totalOrderNumber", 0}, {"memberChargeOrderAmount", 150.0}, {"memberChargeOrderNumber", 2.0},
                                {"paymentList", {{{"id", "pt-bank"}, {"payAmount", 100.0}, {"payNumber", 1}},
                                                 {{"id", "pt-cash"}, {"payAmount", 50.0}, {"payNumber", 1}}}},
                                {"saleTypeList", {{{"id", "memberCharge"}, {"name", "储值"}, {"totalAmount", 150.0}, {"payNumber", 2}}}}}});
        // Stored value is not money received; a bank card at a sale has its own bucket.
        v.push_back({.name = "stored-value payment",
                     .orders = {[] {
                         // sale() has no parameter for a member, so the lambda adds memberId to
                         // the finished order. The whole sale of 30 then counts as
                         // memberPayAmount, not just the 25 of stored value.
                         Json o = sale("o1", 30, {pay("deposit", "pt-dep", 25, 0), pay("bank", "pt-bank", 5)});
                         o["memberId"] = "m1";
                         return o;
                     }()},
                     .expect = {{"memberDepositAmount", 25.0}, {"memberDepositNumber", 1}, {"bankPayAmount", 5.0}, {"bankPayNumber", 1.0},
                                {"receivedAmount", 5.0}, {"totalOrderAmount", 30.0}, {"memberPayAmount", 30.0}, {"memberPayNumber", 1}}});
        // An older sale's payment without its pay-type record is grouped under its pay type.
        v.push_back({.name = "sale without payTypeId",
                     .orders = {sale("o2", 8, {pay("wechatPay", nullptr, 8)}), sale("o1", 2, {pay("wechatPay", "pt-wx", 2)})},
                     .expect = {{"wechatPayAmount", 10.0}, {"wechatPayNumber", 2},
                                {"paymentList", {{{"id", "wechatPay"}, {"totalAmount", 8.0}}, {{"id", "pt-wx"}, {"totalAmount", 2.0}}}}}});
        // Refunded in full: the money moved both ways, nothing was given away.
        v.push_back({.name = "wholly refunded sale",
                     .orders = {refundOrder("r1", -20, {pay("cash", "pt-cash", -20)}),
                                sale("o1", 20, {pay("cash", "pt-cash", 20)}, {off("wipeZero", 0.5), off("saleDiscount", 3)}, -20)},
                     .expect = {{"totalTurnoverAmount", 0.0}, {"cashPayNumber", 2}, {"totalDiscountAmount", 0.0}, {"toZeroAmount", 0.0},
                                {"discountAmount", 0.0}}});
        // Given away whole by a discount: nothing paid, nothing refunded, the discount stands.
        v.push_back({.name = "sale discounted to 0",
                     .orders = {sale("o1", 0, Json::array(), {off("discount", 8), off("memberOrderCoupon", 2)})},
                     .expect = {{"totalTurnoverAmount", 0.0}, {"discountAmount", 10.0}, {"totalDiscountAmount", 10.0},
                                {"saleTypeList", {{{"id", "sale"}, {"totalNumber", 1}}}}}});
        // A adds up to 2 + 1 - 1 = 2 at 10 + 5 - 5 = 10. B falls to 0 after its return and is then
        // sold again at 4.5, so the entry must hold that last sale alone.
        v.push_back({.name = "goods netting to 0",
                     .statistics = {goods("A", 2, 10), goods("B", 1, 5), goods("A", 1, 5), goods("B", -1, -5), goods("A", -1, -5),
                                    goods("B", 1, 4.5)},
                     .expect = {{"productList", {{{"skuId", "A"}, {"number", 2.0}, {"price", 10.0}}, {{"skuId", "B"}, {"number", 1.0}, {"price", 4.5}}}}}});
        // Gifts of a SKU form their own entry beside its paid lines: the two single gifts of C
        // make number 2 at price 0. The expected entries run from the largest number to the
        // smallest, 3, 2, 0.25, although a gift row comes first in the input.
        v.push_back({.name = "gift rows",
                     .statistics = {goods("C", 1, 0, 1), goods("C", 3, 36), goods("D", 0.25, 2.5), goods("C", 1, 0, 1)},
                     .expect = {{"productList", {{{"skuId", "C"}, {"isGive", 0.0}, {"number", 3.0}, {"price", 36.0}},
                                                 {{"skuId", "C"}, {"isGive", 1.0}, {"number", 2.0}, {"price", 0.0}},
                                                 {{"skuId", "D"}, {"number", 0.25}}}}}});
        // Exact decimals: a double sum of these would read 0.30000000000000004.
        v.push_back({.name = "decimal sums",
                     .orders = {sale("o1", 0.1, {pay("aliPay", "pt-ali", 0.1)}), sale("o2", 0.2, {pay("aliPay", "pt-ali", 0.2)})},
                     .expect = {{"totalTurnoverAmount", 0.3}, {"aliPayAmount", 0.3}, {"receivedAmount", 0.3},
                                {"paymentList", {{{"totalAmount", 0.3}}}}}});
        // The cancelled order is counted in totalOrderNumber, but its 9 reaches neither the
        // turnover nor the payment and sale-type lists.
        v.push_back({.name = "an order neither paid nor refunded",
                     .orders = {{{"id", "o1"}, {"status", "cancel"}, {"payAmount", 9}, {"paymentList", {pay("cash", "pt-cash", 9)}}}},
                     .expect = {{"totalOrderNumber", 1}, {"totalTurnoverAmount", 0.0}, {"cashPayNumber", 0},
                                {"paymentList", Json::array()}, {"saleTypeList", Json::array()}}});
        // Bad rows count as far as they can, and each is reported.
        v.push_back({.name = "rows with parts missing",
                     .orders = {refundOrder("r1", -3, {pay("cash", nullptr, -3)}),
                                sale("o1", 12, {[] {
                                         // The payment without an amount adds 0 but is still
                                         // counted. Cash is -3 + 0 + 12 + 10 = 19 over 4 payments,
                                         // of which 3 are paid in (22) and 1 is a refund. Turnover
                                         // is 12 - 3 = 9, as the recharge has no payAmount to add.
                                         // The refund's cash has no payTypeId and still joins the
                                         // pt-cash entry.
                                         Json p = pay("cash", "pt-cash", 0);
                                         // The key has to go: an amount of 0 would be a complete
                                         // row, not one with a part missing.
                                         p.erase("amount");
                                         return p;
                                     }(), pay("cash", "pt-cash", 12)},
                                     {{{"type", "wipeZero"}}})},
                     .recharges = {{{"id", "mc1"}, {"paymentList", {pay("cash", "pt-cash", 10)}}}},
                     .statistics = {goods("A", 1, 12)},
                     .expect = {{"totalTurnoverAmount", 9.0}, {"cashPayAmount", 19.0}, {"cashPayNumber", 4},
                                {"paymentList", {{{"id", "pt-cash"}, {"payAmount", 22.0}, {"payNumber", 3}, {"refundAmount", -3.0}, {"refundNumber", 1}}}},
                                {"productList", {{{"skuId", "A"}}}}},
                     .problems = 4});
        // A reservation's deposit written under the bare kind "cash", its change and a later cash
        // sale: one cash entry, the change no payment of its own.
        v.push_back({.name = "a deposit keyed by its kind",
                     .orders = {sale("o2", 84, {pay("cash", "cash", 100, 0, 1), pay("cash", "pt-cash", -16, 1, 1)}),
                                sale("o1", 50, {pay("cash", "pt-cash", 50)})},
                     .expect = {{"cashPayAmount", 134.0}, {"cashPayNumber", 2}, {"receivedAmount", 134.0},
                                {"paymentList", {{{"id", "pt-cash"}, {"totalAmount", 134.0}, {"totalNumber", 2}, {"payAmount", 134.0}, {"payNumber", 2}}}}}});
        // Lines without a SKU (a table's bound tea fee, its time fee) count under their goods and
        // name: the report adds up to what was sold.
        v.push_back({.name = "lines without a SKU",
                     .statistics = {{{"goodsId", "rg37"}, {"name", "茶位费"}, {"number", 4}, {"price", 8}},
                                    {{"name", "房台费"}, {"number", 1}, {"price", 20}},
                                    {{"goodsId", "rg37"}, {"name", "茶位费"}, {"number", 3}, {"price", 6}},
                                    {{"goodsId", "rg37"}, {"name", "茶位费"}, {"number", 2}, {"price", 0}, {"isGive", 1}},
                                    {{"name", "B2房台费"}, {"number", 0.5}, {"price", 10}},
                                    goods("A", 1, 12)},
                     .expect = {{"productList", {{{"name", "茶位费"}, {"isGive", 0.0}, {"number", 7.0}, {"price", 14.0}},
                                                 {{"name", "茶位费"}, {"isGive", 1.0}, {"number", 2.0}, {"price", 0.0}},
                                                 {{"name", "房台费"}, {"number", 1.0}, {"price", 20.0}},
                                                 {{"skuId", "A"}, {"number", 1.0}, {"price", 12.0}},
                                                 {{"name", "B2房台费"}, {"number", 0.5}, {"price", 10.0}}}}}});
        return v;
    }();
    return all;
}

// The parameter is an index into shifts(), not the case itself.
class HandoverFiguresTest : public ::testing::TestWithParam<size_t> {};

TEST_P(HandoverFiguresTest, RecordOfTheShift)
{
    const Shift& s = shifts()[GetParam()];
    // Adds the case name to each failure below, including those raised inside expectMatches, whose
    // own messages give only the path.
    SCOPED_TRACE(s.name);
    const auto r = compute(s);
    // A fatal failure inside the helper does not end this test body, so the problem count is still
    // checked afterwards.
    expectMatches(r.record.toJson(), s.expect, "record");
    // On a mismatch the reported texts are printed one per line, which shows which rows were
    // complained about.
    EXPECT_EQ(r.problems.size(), s.problems) << r.problems.join('\n').toStdString();
}

// Range leaves out its end, so the indexes run from 0 to size - 1 and a case added to the table is
// picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Shifts, HandoverFiguresTest, ::testing::Range(size_t(0), shifts().size()),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and requires them to be unique. "refund of -4 in cash"
                             // becomes refund_of__4_in_cash, so two cases whose names differ only
                             // in punctuation would collide.
                             std::string n = shifts()[info.param].name;
                             // The cast in the test below matters because isalnum is undefined for
                             // negative values, which a plain char can hold for non-ASCII bytes.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });
} // namespace
