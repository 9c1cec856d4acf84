// The refund as a customer would check it: what each refund gives back, what is left to refund
// of each line, and which refunds are refused.
#include "calc/calc_test_support.h"
#include "controller/orders/refund_order_builder.h"
#include "support/test_env.h"

namespace {

class RefundBuilder : public TestEnv {};

// 酸菜鱼 sold at 18 (list 20) x2, 柠檬茶 6 x2, 米饭 10 for 3 after a discount, paid 58 by one row.
const char* kSold = "{'id':'o1','status':'closed','payAmount':58,'refundAmount':0,'cartList':["
                    "{'id':'a','name':'酸菜鱼','salePrice':18,'originPrice':20,'costPrice':8,'number':2,'totalPrice':36},"
                    "{'id':'b','name':'柠檬茶','salePrice':6,'originPrice':6,'number':2,'totalPrice':12},"
                    "{'id':'c','name':'米饭','salePrice':3.3333,'originPrice':4,'number':3,'totalPrice':10}],"
                    "'paymentList':[{'id':'p1','payType':'wechatPay','payName':'微信支付','amount':58,'received':58}]}";

// Fixed clerk, shop, till, ids and time, so that expected values can be written out. It returns a
// fresh object each time, which lets a test remove one part without touching other tests.
RefundOrderOrigin origin()
{
    RefundOrderOrigin o;
    o.clerk = CashierInfoEntity::fromJson(J("{'id':'c1001','employeeSnap':{'name':'王晓明','code':'001','telephone':'13800000000'}}"));
    o.shop = ShopInfoEntity::fromJson(J("{'id':'s1001','merchantId':'m8001','shopName':'青禾小馆','shopCode':'QH01'}"));
    o.terminal = TerminalInfoEntity::fromJson(J("{'id':'t1','name':'一号收银台','macId':'m1'}"));
    o.id = QStringLiteral("r1");
    o.orderNo = QStringLiteral("202612151200001234567");
    o.serialNo = 7;
    o.nowMs = 1765771200000;
    o.remark = QStringLiteral("顾客取消");
    return o;
}

// Writes a refund as its total and then id:total for each of its lines in cart order, such as "-18
// [a:-18]". A line that is not in the refund does not show up, so one string checks both the
// amounts and which lines were taken.
QString amounts(const OrderEntity& r)
{
    QStringList out;
    for (const auto& l : r.cartList)
        out << QStringLiteral("%1:%2").arg(l.id, num(l.totalPrice));
    return num(r.refundAmount) + QStringLiteral(" [") + out.join(' ') + QStringLiteral("]");
}

// Reads a JSON array of refund orders; "[]" gives an empty vector, which stands for no refund
// stored at this till.
std::vector<OrderEntity> refundsOf(const std::string& jsonList)
{
    std::vector<OrderEntity> out;
    for (const auto& o : J(jsonList))
        out.push_back(OrderEntity::fromJson(o));
    return out;
}

} // namespace

// Runs the whole path for each case: mark what is left, start the refund, pick lines, compute. In
// the fee case 61 was paid for lines worth 58, and the extra 3 comes back on the first line, so a
// returns 39 instead of 36. In the refused case 50 of 58 is already returned, so 8 is left and two
// of a, worth 36, are too much.
TEST_F(RefundBuilder, WhatARefundGivesBack)
{
    struct Case {
        const char* what;
        // Replaces whole top-level values: a case that changes one cart line has to list every
        // line it wants to keep, as a cartList given here takes the place of the old one.
        const char* changes; // merged into the sold order
        const char* earlier; // refunds stored here
        // One quantity per cart line, matched by position; 0 leaves the line out of the refund.
        // Asking for more than is left is cut down: 5 of line a with one already refunded gives 1,
        // so -18.
        std::vector<double> quantities;
        const char* want;    // "refundAmount [line:total ...]" or "error: ..."
    } cases[] = {
        {"one of two at its discounted price", "{}", "[]", {1, 0, 0}, "-18 [a:-18]"},
        {"a line to its end", "{}", "[]", {2, 0, 0}, "-36 [a:-36]"},
        {"a third of a discounted line, its share rounded", "{}", "[]", {0, 0, 1}, "-3.33 [c:-3.33]"},
        {"the rest of that line returns exactly its rest", "{'refundAmount':-3.33,'cartList':[{'id':'a','salePrice':18,'number':2,'totalPrice':36},"
         "{'id':'b','salePrice':6,'number':2,'totalPrice':12},{'id':'c','salePrice':3.3333,'number':3,'refundNumber':-1,'totalPrice':10}]}",
         "[{'id':'r0','status':'refund','cartList':[{'id':'c','refundNumber':-1,'totalPrice':-3.33}],'refundAmount':-3.33}]", {0, 0, 2},
         "-6.67 [c:-6.67]"},
        {"everything at once returns what was paid", "{}", "[]", {2, 2, 3}, "-58 [a:-36 b:-12 c:-10]"},
        {"everything but an order-level fee still returns what was paid", "{'payAmount':61}", "[]", {2, 2, 3}, "-61 [a:-39 b:-12 c:-10]"},
        {"refunded at another till: only the order knows", "{'refundAmount':-18,'cartList':[{'id':'a','salePrice':18,'number':2,'refundNumber':-1,'totalPrice':36},"
         "{'id':'b','salePrice':6,'number':2,'totalPrice':12},{'id':'c','salePrice':3.3333,'number':3,'totalPrice':10}]}",
         "[]", {5, 0, 0}, "-18 [a:-18]"},
        {"more than the rest is refused", "{'refundAmount':-50}", "[]", {2, 0, 0}, "error: 退单金额不能大于可退额"},
        {"a gift line gives back nothing", "{'cartList':[{'id':'g','salePrice':0,'number':1,'totalPrice':0,'isGive':1}],'payAmount':0}", "[]", {1},
         "0 [g:0]"},
    };
    for (const Case& c : cases) {
        OrderEntity sold = orderOf(kSold);
        Json merged = sold.toJson();
        merged.update(J(c.changes));
        sold = OrderEntity::fromJson(merged);
        const auto earlier = refundsOf(c.earlier);
        // Comes before refundLines, so that the sold order handed on already carries what is left
        // of each line, counted from the order itself and from the earlier refunds.
        RefundOrderBuilder::setRefundableNumbers(sold, earlier);
        const OrderEntity refund = RefundOrderBuilder::start(sold, origin());
        const auto lines = RefundOrderBuilder::refundLines(sold, c.quantities);
        const RefundComputation r = RefundOrderBuilder::compute(refund, lines, sold, earlier, contextWith());
        // A refusal makes r false and puts its text in error; the order is read only when r is
        // true.
        const QString got = r ? amounts(*r.order) : QStringLiteral("error: ") + r.error;
        EXPECT_EQ(got, c.want) << c.what;
    }
}

TEST_F(RefundBuilder, RefundableQuantityIsTheSmallerOfOrderAndLocalRefunds)
{
    struct Case {
        const char* what;
        const char* line;
        const char* earlier;
        double want;
    } cases[] = {
        {"never refunded", "{'id':'a','number':3}", "[]", 3},
        {"one refunded here", "{'id':'a','number':3,'refundNumber':-1}", "[{'cartList':[{'id':'a','refundNumber':-1}]}]", 2},
        {"the order knows of more", "{'id':'a','number':3,'refundNumber':-2}", "[{'cartList':[{'id':'a','refundNumber':-1}]}]", 1},
        {"the local refunds know of more", "{'id':'a','number':3,'refundNumber':-1}",
         "[{'cartList':[{'id':'a','refundNumber':-1}]},{'cartList':[{'id':'a','refundNumber':-1.5}]}]", 0.5},
        {"never below 0", "{'id':'a','number':1,'refundNumber':-2}", "[]", 0},
        {"a weighed line", "{'id':'a','number':1.234}", "[{'cartList':[{'id':'b','refundNumber':-1}]}]", 1.234},
    };
    for (const Case& c : cases) {
        OrderEntity o;
        // A single line per order, so the expected vector has exactly one entry.
        o.cartList.push_back(GoodsCartEntity::fromJson(J(c.line)));
        EXPECT_EQ(RefundOrderBuilder::refundableNumbers(o, refundsOf(c.earlier)), std::vector<double>{c.want}) << c.what;
    }
}

// With one payment row the refund amount itself is returned. With several, each row is reversed in
// full: 100 cash in and 42 change out become -100 and 42, which add up to the refund of -58.
TEST_F(RefundBuilder, PaymentRowsReturnTheRefundOrEveryRowInFull)
{
    struct Case {
        const char* what;
        const char* payments;
        double refund;
        const char* want; // "amount/received relationId" per row
    } cases[] = {
        {"one row returns the refund", "[{'id':'p1','amount':58,'received':58}]", -18, "-18/-18 p1"},
        {"a cash sale with its change row", "[{'id':'p1','payType':'cash','amount':100,'received':100},{'id':'p2','payType':'cash','amount':-42,'received':-42}]",
         -58, "-100/-100 p1, 42/42 p2"},
        {"two pay types", "[{'id':'p1','amount':30},{'id':'p2','amount':28}]", -58, "-30/-30 p1, -28/-28 p2"},
        {"no payment, no row", "[]", 0, ""},
    };
    for (const Case& c : cases) {
        OrderEntity sold = orderOf(std::string("{'id':'o1','paymentList':") + c.payments + "}");
        QStringList got;
        for (const auto& row : RefundOrderBuilder::paymentRows(sold, c.refund, 5)) {
            // Each returned row gets its own new 32-character id; the link to the payment it
            // reverses is in relationId.
            EXPECT_EQ(row.id.value_or(QString()).size(), 32) << c.what;
            EXPECT_EQ(row.status, 1) << c.what;
            EXPECT_EQ(row.createdAt, 5) << c.what;
            // Calling front is fine here because the body runs only when a row came back; the case
            // without payments expects none.
            EXPECT_EQ(row.orderId, sold.paymentList.front().orderId) << c.what;
            // The two pay types are given without a received value, and the returned rows still
            // carry one equal to their amount.
            got << QStringLiteral("%1/%2 %3").arg(num(row.amount->toDouble()), num(row.received->toDouble()), row.relationId.value_or(QString()));
        }
        EXPECT_EQ(got.join(QStringLiteral(", ")), c.want) << c.what;
    }
    const auto rows = RefundOrderBuilder::paymentRows(orderOf("{'paymentList':[{'id':'p1','amount':5}]}"), -5, 1);
    EXPECT_EQ(rows.front().changeFee->toDouble(), 0) << "a row without change gets 0";
}

// Parts are ruled out by the "accounting" pay type, by a "cheapFree" discount, or by more than one
// payment row, since paymentRows then reverses every row in full. An order with no payments does
// not force a whole refund.
TEST_F(RefundBuilder, WholeRefundOnlyWhenPartsCannotBeReturned)
{
    struct Case {
        const char* order;
        bool want;
    } cases[] = {
        {"{'paymentList':[{'payType':'wechatPay','amount':10}]}", false},
        {"{'paymentList':[{'payType':'accounting','amount':10}]}", true},
        {"{'paymentList':[{'payType':'cash','amount':10}],'discountAmountList':[{'type':'cheapFree','amount':-3}]}", true},
        {"{'paymentList':[{'payType':'cash','amount':20},{'payType':'cash','amount':-10}]}", true},
        {"{'paymentList':[]}", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefundOrderBuilder::wholeRefundOnly(orderOf(c.order)), c.want) << c.order;
}

// Signs do not matter, only sizes: the refund must reach the paid amount, so 9.99 of 10 is not
// enough and 12 of 10 is. An order with nothing paid does not count as fully refunded, even with a
// refund of 5 on it.
TEST_F(RefundBuilder, FullyRefundedStamp)
{
    struct Case {
        double pay, refund;
        bool want;
    } cases[] = {{10, -10, true}, {10, 10, true}, {10, -12, true}, {10, -9.99, false}, {0, -5, false}, {0.1, -0.1, true}};
    for (const Case& c : cases) {
        OrderEntity o;
        o.payAmount = c.pay;
        o.refundAmount = c.refund;
        EXPECT_EQ(RefundOrderBuilder::isFullyRefunded(o), c.want) << c.pay << " " << c.refund;
    }
}

// The refund takes its id, serial number, remark, clerk, shop and till from the origin, and its
// member, coupon and table from the sold order, which it points back to through masterId.
TEST_F(RefundBuilder, StartedRefundOrderCarriesClerkShopTillAndTheRefundedOrder)
{
    OrderEntity sold = orderOf("{'id':'o1','familiarizeId':'cu1','memberId':'mb1','memberSnap':{'id':'mb1','name':'陈思远'},"
                               "'userId':'u1','userCouponId':'cp1','tableId':'rt03','tableParty':{'id':'tp','tableName':'A03'},'packFee':2}");
    const OrderEntity r = RefundOrderBuilder::start(sold, origin());
    EXPECT_EQ(r.id, "r1");
    EXPECT_EQ(r.status, "refund");
    EXPECT_EQ(r.masterId, "o1");
    EXPECT_EQ(r.serialNo, "7");
    EXPECT_EQ(r.familiarizeId, "cu1");
    // The sold order has a pack fee of 2, which is not carried over.
    EXPECT_EQ(r.packFee, 0);
    EXPECT_EQ(r.remark, "顾客取消");
    EXPECT_EQ(r.cashierId, "c1001");
    EXPECT_EQ(r.cashierSnap->code, "001");
    // The clerk's employeeSnap holds no id, so this one is filled in from the clerk record itself.
    EXPECT_EQ(r.cashierSnap->id, "c1001");
    EXPECT_EQ(r.shopSnap->shopCode, "QH01");
    EXPECT_EQ(r.merchantId, "m8001");
    EXPECT_EQ(r.terminalSnap->macId, "m1");
    EXPECT_EQ(r.creatorSnap->nickName, "王晓明");
    EXPECT_EQ(r.memberSnap->name, "陈思远");
    EXPECT_EQ(r.userCouponId, "cp1");
    EXPECT_EQ(r.tableParty->tableName, "A03");
    EXPECT_EQ(r.createdAt, r.updatedAt);
    EXPECT_FALSE(r.paidTime);

    // Each copy lacks just one thing, so the throw can only come from that: first the clerk's
    // snapshot, then the shop's id.
    RefundOrderOrigin noClerk = origin();
    noClerk.clerk.employeeSnap.reset();
    EXPECT_THROW(RefundOrderBuilder::start(sold, noClerk), std::invalid_argument);
    RefundOrderOrigin noShop = origin();
    noShop.shop.id.reset();
    EXPECT_THROW(RefundOrderBuilder::start(sold, noShop), std::invalid_argument);
}

// Adds a refund onto the sold order. Line a goes from -1 by -2 to -3, and the refunded sum from
// -30 by -60 to -90. That is 10 more than the 80 paid, so amount stops at 0. Line x, which the
// sold order does not have, changes nothing, and b stays at 0.
TEST_F(RefundBuilder, AppliedRefundAddsUpAndNeverLeavesANegativeAmount)
{
    OrderEntity sold = orderOf("{'id':'o1','payAmount':80,'refundAmount':-30,'cartList':[{'id':'a','number':3,'refundNumber':-1},{'id':'b','number':1}],"
                               "'discountAmountList':[{'id':'d','type':'discount','amount':-5}]}");
    const OrderEntity refund = orderOf("{'id':'r2','orderNo':'N2','refundAmount':-60,'cartList':[{'id':'a','refundNumber':-2},{'id':'x','refundNumber':-1}],"
                                       "'discountAmountList':[{'id':'e','type':'refundOrder','amount':1}]}");
    const OrderEntity after = RefundOrderBuilder::applied(sold, refund, 99);
    EXPECT_EQ(after.cartList[0].refundNumber, -3);
    EXPECT_EQ(after.cartList[1].refundNumber, 0);
    EXPECT_EQ(after.refundAmount, -90);
    EXPECT_EQ(after.amount, 0) << "never below 0";
    EXPECT_EQ(after.updatedAt, 99);
    // The refund's own discount entry joins the sold order's, one from each.
    EXPECT_EQ(after.discountAmountList.size(), 2u);
    ASSERT_TRUE(after.refundOrderList);
    EXPECT_EQ(after.refundOrderList->front().orderNo, "N2");
    EXPECT_TRUE(RefundOrderBuilder::isFullyRefunded(after));
}

// Refusing an order returns all of it at once: 45 as paid, not 2 x 25 = 50 at list price. Unlike
// the refunds above, the refund amount, line total and refunded quantity are positive here; only
// the payment rows are negative.
TEST_F(RefundBuilder, RefusalReturnsWhatWasPaid)
{
    // Sold at a member price: the list price would give back more than the customer paid.
    OrderEntity refused = orderOf("{'id':'n1','serialNo':'12','payAmount':45,'cartList':[{'id':'a','salePrice':25,'originPrice':25,'number':2,'totalPrice':45}],"
                                  "'paymentList':[{'id':'p1','orderId':'n1','payType':'wechatPay','amount':30},{'id':'p2','orderId':'n1','payType':'deposit','amount':15}]}");
    const auto r = RefundOrderBuilder::refusal(refused, origin(), contextWith());
    ASSERT_TRUE(r);
    EXPECT_EQ(num(r->refundAmount), "45");
    // The refused order keeps its own serial number, not the 7 from the origin.
    EXPECT_EQ(r->serialNo, "12");
    EXPECT_FALSE(r->masterId);
    // The whole quantity moves over: nothing is left as sold, and both pieces count as refunded.
    EXPECT_EQ(r->cartList[0].number, 0);
    EXPECT_EQ(r->cartList[0].refundNumber, 2);
    EXPECT_EQ(num(r->cartList[0].totalPrice), "45");
    ASSERT_EQ(r->paymentList.size(), 2u);
    EXPECT_EQ(num(r->paymentList[0].amount->toDouble()), "-30");
    EXPECT_EQ(r->paymentList[1].id, "p2") << "the refused order's payment ids";
}
