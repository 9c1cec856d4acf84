// Refund orders, the checkout's quick cash amounts and a top-up's paid amount, and how a failed
// calculation reports itself.
#include "calc_test_support.h"
#include "support/test_env.h"
#include "utils/order_calc/order_calc_utils.h"

namespace {

class RefundAndTender : public TestEnv {};

// A payment without an amount prints as 0, so the string alone can't tell a missing amount from a
// real zero.
QString paymentsOf(const OrderEntity& o)
{
    QStringList out;
    for (const auto& p : o.paymentList)
        out << num(p.amount ? p.amount->toDouble() : 0);
    return out.join(' ');
}

} // namespace

// The refund lines add up as -20 + 0 - 9 - 1.005 = -30.005, which becomes -30.01 at two decimals.
// Only line a adds to the cost, 4 x -2 = -8, because b takes nothing back and c and s carry no
// costPrice.
TEST_F(RefundAndTender, RefundOrder)
{
    auto ctx = contextWith();
    ctx.nowMs = 1700000000000;
    OrderEntity refund = orderOf(
        "{'status':'refund','printType':'subOrder','cartList':["
        "{'id':'a','salePrice':10,'costPrice':4,'number':3,'refundNumber':-2},"
        "{'id':'b','salePrice':5,'costPrice':1,'number':1,'refundNumber':0},"
        "{'id':'c','salePrice':9,'number':3,'refundNumber':-1,'isSalesLock':1,'discountPrice':-3},"
        "{'id':'s','typeEnum':'group','salePrice':0.335,'number':3,'refundNumber':-3,'groupSnap':[{'name':'x','number':2},{'name':'y','number':1}]}],"
        "'paymentList':[{'id':'p','amount':30}]}");
    // The result is a separate order that tests false on failure, so it is asserted before
    // anything is read through it.
    auto copy = OrderCalcUtils::refundOrderCalc(refund, ctx);
    ASSERT_TRUE(copy);
    EXPECT_EQ(linesOf(*copy), "a 10x3=-20, b 5x1=0, c 9x3=-9, s 0.335x3=-1.005");
    EXPECT_EQ(num(copy->refundAmount), "-30.01") << "the sum rounded to the cash decimals";
    EXPECT_EQ(num(copy->totalCostPrice), "-8");
    // Line c holds a discount of -3 over 3 pieces and one piece comes back: -3 / 3 x -1 = 1.
    EXPECT_EQ(entriesOf(*copy), "refundOrder 1") << "the locked line's discount share, as a positive amount";
    EXPECT_EQ(copy->discountAmountList.back().isSubOrder, 1);
    EXPECT_EQ(num(copy->discountAmount), "1");
    // The single payment takes the whole rounded refund, even though that is 0.01 more than the 30
    // paid with it.
    EXPECT_EQ(paymentsOf(*copy), "-30.01");
    EXPECT_EQ(copy->paymentList[0].createdAt, ctx.nowMs);
    // Snapshot items follow the share of the line that is refunded. All 3 of 3 come back here, so
    // the item numbered 2 gets -2 and the item numbered 1 gets -1, not three times as much.
    EXPECT_EQ(copy->cartList[3].groupSnap[0].refundNumber, -2);
    EXPECT_EQ(copy->cartList[3].groupSnap[1].refundNumber, -1);
    EXPECT_EQ(copy->printType, "common") << "a fresh copy through the JSON form";
}

// The refund of 20 is split in proportion to the original payments: 30 and 70 give -6 and -14,
// whatever sign they were stored with. Three equal payments round to -6.67 each, so the last one
// takes the remaining -6.66 and the sum stays exact. When all payments are zero there is no
// proportion to use, and the first takes everything.
TEST_F(RefundAndTender, RefundOverSeveralPaymentsIsDivided)
{
    struct {
        const char* payments;
        const char* want;
    } cases[] = {
        {"[{'amount':30},{'amount':70}]", "-6 -14"},
        {"[{'amount':-30},{'amount':-70}]", "-6 -14"},
        {"[{'amount':10},{'amount':10},{'amount':10}]", "-6.67 -6.67 -6.66"},
        {"[{'amount':0},{'amount':0}]", "-20 0"},
    };
    for (const auto& c : cases) {
        OrderEntity refund = orderOf(std::string("{'cartList':[{'id':'a','salePrice':10,'number':2,'refundNumber':-2}],'paymentList':") +
                                     c.payments + "}");
        auto copy = OrderCalcUtils::refundOrderCalc(refund, contextWith());
        ASSERT_TRUE(copy) << c.payments;
        EXPECT_EQ(paymentsOf(*copy), c.want) << c.payments;
    }
}

// The notes a customer may hand over: at or above the amount (above 100, on top of its hundreds).
TEST_F(RefundAndTender, CashSuggestionsAreTheNotesAtOrAboveTheAmount)
{
    // The hundreds are set aside and the rest is matched against the notes: 237 leaves 37, so 50
    // and 100 give 250 and 300. An even 200 leaves 0, so every note is offered on top of it,
    // starting at 201. Exactly 100 is not above 100 and yields just itself.
    struct {
        double x;
        QList<double> want;
    } cases[] = {
        {0.5, {1, 5, 10, 20, 50, 100}},
        {5, {5, 10, 20, 50, 100}},
        {37.5, {50, 100}},
        {100, {100}},
        {237, {250, 300}},
        {200, {201, 205, 210, 220, 250, 300}},
        {199.99, {200}},
        {0, {1, 5, 10, 20, 50, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrderCalcUtils::getCashPayGroup(c.x), c.want) << c.x;
}

TEST_F(RefundAndTender, TopUpPaidAmount)
{
    // The payments sum to 10 + 0.2 + 0.1 = 10.3. Only paidAmount takes that sum; payAmount keeps
    // its 100 although the two differ.
    OrderEntity charge = orderOf("{'orderType':'memberCharge','payAmount':100,'paymentList':[{'amount':10},{'amount':0.2},{'amount':0.1}]}");
    ASSERT_TRUE(OrderCalcUtils::orderMemberChargeCalc(charge, contextWith()));
    EXPECT_EQ(num(charge.paidAmount.toDouble()), "10.3");
    EXPECT_EQ(num(charge.payAmount.toDouble()), "100");

    // A closed order still reports success, but its paidAmount stays at 5 instead of being
    // recomputed to 10 from the payment.
    OrderEntity closed = orderOf("{'status':'closed','paidAmount':5,'paymentList':[{'amount':10}]}");
    ASSERT_TRUE(OrderCalcUtils::orderMemberChargeCalc(closed, contextWith()));
    EXPECT_EQ(num(closed.paidAmount.toDouble()), "5");
}

TEST_F(RefundAndTender, FailuresToastAndLoseNothingElse)
{
    const char* orders[] = {
        "{'cartList':[{'id':'a','originPrice':10,'number':1}],'couponInfo':[{'id':'c','type':1}]}",          // ratio coupon without ratio
        "{'cartList':[{'id':'a','originPrice':10,'number':1}],'paymentList':[{'payType':'cash'}]}",          // payment without amount
        "{'cartList':[{'id':'a','originPrice':10,'number':1}],'discountAmountList':[{'type':'discount'}]}", // entry without amount
    };
    for (const char* json : orders) {
        OrderEntity o = orderOf(json);
        EXPECT_FALSE(OrderCalcUtils::orderCalc(o, contextWith())) << json;
    }
    // The order used with this promotion has nothing wrong in itself, so the failure comes from
    // the context's promotion.
    const auto bad = promotionsOf("[{'id':'p','discountType':'cheapFree','giveNumber':1}]"); // no group size
    OrderEntity o = orderOf("{'cartList':[{'id':'a','originPrice':10,'number':1}]}");
    EXPECT_FALSE(OrderCalcUtils::orderCalc(o, contextWith(bad)));
    OrderEntity refund = orderOf("{'cartList':[],'paymentList':[{'amount':1},{'payType':'cash'}]}");
    EXPECT_FALSE(OrderCalcUtils::refundOrderCalc(refund, contextWith()));
    OrderEntity charge = orderOf("{'paymentList':[{'payType':'cash'}]}");
    EXPECT_FALSE(OrderCalcUtils::orderMemberChargeCalc(charge, contextWith()));
    // Three orders, the bad promotion, the refund and the top-up make six failing calls, with
    // exactly one toast each. Toasts pile up over the whole test, so a call added above changes
    // this count.
    EXPECT_EQ(toasts().toasts.size(), 6);
    EXPECT_TRUE(std::all_of(toasts().toasts.begin(), toasts().toasts.end(), [](const QString& t) { return t == "error: 计算订单错误！"; }));
}
