// Worked orders: line prices, member prices, coupons, each promotion kind, the checkout's
// discounts spread over the lines, and the payable amount.
#include "calc_test_support.h"
#include "support/test_env.h"
#include "utils/order_calc/order_calc_utils.h"

namespace {

// Runs worked orders through orderCalc and compares the resulting texts. The table tests share
// check(); those that need a callback, excluded ids or a second run call orderCalc themselves.
class OrderCalcWorked : public TestEnv {
protected:
    // Builds promotions, context and order anew for each row, so no row sees another's changes. A
    // failed ASSERT_EQ returns from check() and leaves out the remaining rows, while a failed
    // EXPECT_EQ still lets the other texts be compared.
    void check(const std::vector<WorkedOrder>& cases)
    {
        for (const auto& w : cases) {
            // An empty text is no valid JSON, so an empty list takes its place. The context keeps
            // pointers to these records, so the vector must be a named local that outlives the
            // calculation.
            const auto promotions = promotionsOf(w.promotions.empty() ? "[]" : w.promotions);
            const auto ctx = contextWith(promotions);
            OrderEntity o = orderOf(w.order);
            // orderCalc works in place and returns the address of the order it was given; the
            // texts below are read from that same object.
            ASSERT_EQ(OrderCalcUtils::orderCalc(o, ctx), &o) << w.name;
            EXPECT_EQ(linesOf(o), w.lines) << w.name;
            EXPECT_EQ(entriesOf(o), w.entries) << w.name;
            EXPECT_EQ(totalsOf(o), w.totals) << w.name;
        }
        EXPECT_TRUE(toasts().toasts.isEmpty()) << toasts().toasts.join('|').toStdString();
    }
};

// Ends in a comma, so it has to stand before another field of the order.
const std::string kMember = "'memberSnap':{'discountType':'member'},";

} // namespace

// A line starts from the list price or the member's, and takes on its recipes, and the pack fee
// only with isTakeaway: 12.5 + 1 + 2 = 15.5, times 2 = 31. The ratio member pays 10 x 0.9 + 1 =
// 10, because the ratio leaves the recipe's 1 alone.
TEST_F(OrderCalcWorked, LinePrices)
{
    // originAmount counts list prices, so a member price shows as an entry: (8 - 10) x 3 = -6
    // against an origin of 30. A gift adds nothing to either amount. In the last row 0.335 x 3 =
    // 1.005 becomes 1.01 and 0.665 x 3 = 1.995 becomes 2; the total is 3.01, the sum of the
    // rounded lines, where the exact products add up to 3.
    check({
        {"plain", "{'cartList':[{'id':'a','originPrice':12.5,'number':2}]}", "", "a 12.5x2=25", "", "origin 25 pay 25 discount 0"},
        {"take-away adds pack fee and recipes",
         "{'cartList':[{'id':'a','originPrice':12.5,'number':2,'packFee':1,'totalRecipePrice':2,'isTakeaway':1}]}", "",
         "a 15.5x2=31", "", "origin 31 pay 31 discount 0"},
        {"eaten in: no pack fee", "{'cartList':[{'id':'a','originPrice':10,'number':1,'packFee':1}]}", "", "a 10x1=10", "",
         "origin 10 pay 10 discount 0"},
        {"gift", "{'cartList':[{'id':'g','originPrice':10,'number':1,'isGive':1,'costPrice':4},{'id':'b','originPrice':5,'number':1}]}",
         "", "g 0x1=0, b 5x1=5", "", "origin 5 pay 5 discount 0"},
        {"member price", "{" + kMember + "'cartList':[{'id':'a','originPrice':10,'memberPrice':8,'number':3}]}", "", "a 8x3=24",
         "memberDiscount -6", "origin 30 pay 24 discount -6"},
        {"member2 without its price pays the list price",
         "{'memberSnap':{'discountType':'member2'},'cartList':[{'id':'a','originPrice':10,'memberPrice':8,'number':3}]}", "",
         "a 10x3=30", "", "origin 30 pay 30 discount 0"},
        {"member ratio leaves recipes whole",
         "{'memberSnap':{'discountType':'ratio','discountRatio':0.9},'cartList':[{'id':'a','originPrice':10,'totalRecipePrice':1,'number':1}]}",
         "", "a 10x1=10", "memberDiscount -1", "origin 11 pay 10 discount -1"},
        {"ratio member without a ratio", "{'memberSnap':{'discountType':'ratio'},'cartList':[{'id':'a','originPrice':10,'number':1}]}",
         "", "a 10x1=10", "", "origin 10 pay 10 discount 0"},
        {"locked line keeps its list price",
         "{" + kMember + "'cartList':[{'id':'a','originPrice':10,'memberPrice':8,'number':3,'isSalesLock':1}]}", "", "a 10x3=30", "",
         "origin 30 pay 30 discount 0"},
        {"ties round away from zero on the decimal value",
         "{'cartList':[{'id':'a','originPrice':0.335,'number':3},{'id':'b','originPrice':0.665,'number':3}]}", "",
         "a 0.335x3=1.01, b 0.665x3=2", "", "origin 3.01 pay 3.01 discount 0"},
    });
}

// A coupon's amount is shared over the lines it covers in proportion to their totals. With 15 off
// 20 + 30, line a bears 15 x 20 / 50 = 6 and falls to 14, or 7 each; line b bears 9 and falls to
// 21. limitAmount is the least amount for which the coupon counts: the order's 50 reaches 40 but
// not 60.
TEST_F(OrderCalcWorked, Coupons)
{
    const std::string two = "'cartList':[{'id':'a','originPrice':10,'number':2},{'id':'b','barCode':'B','originPrice':30,'number':1}]";
    // The coupon of 100 for barCode B stops at that line's 30 and does not spill over to line a.
    // The category coupon matches '12' and '12.7' but not '112', so 6 is shared over 10 + 20 as 2
    // and 4. A repeated id counts once: 5 off 50, not 10.
    check({
        {"ratio coupon", "{" + two + ",'couponInfo':[{'id':'c1','title':'八折券','type':1,'ratio':0.8}]}", "", "a 8x2=16, b 24x1=24",
         "coupon -10", "origin 50 pay 40 discount -10"},
        {"amount coupon", "{" + two + ",'couponInfo':[{'id':'c1','type':0,'amount':15,'limitAmount':40}]}", "", "a 7x2=14, b 21x1=21",
         "coupon -15", "origin 50 pay 35 discount -15"},
        {"below its threshold", "{" + two + ",'couponInfo':[{'id':'c1','type':0,'amount':15,'limitAmount':60}]}", "",
         "a 10x2=20, b 30x1=30", "", "origin 50 pay 50 discount 0"},
        {"amount coupon above its goods takes off their total only",
         "{" + two + ",'couponInfo':[{'id':'c1','type':0,'amount':100,'classType':'product','relationList':[{'barCode':'B'}]}]}", "",
         "a 10x2=20, b 0x1=0", "coupon -30", "origin 50 pay 20 discount -30"},
        {"category coupon covers sub-categories, not look-alikes",
         "{'cartList':[{'id':'a','categoryId':'12','originPrice':10,'number':1},{'id':'b','categoryId':'12.7','originPrice':20,'number':1},"
         "{'id':'c','categoryId':'112','originPrice':30,'number':1}],'couponInfo':[{'id':'c1','amount':6,'classType':'category','relationList':[{'id':'12'}]}]}",
         "", "a 8x1=8, b 16x1=16, c 30x1=30", "coupon -6", "origin 60 pay 54 discount -6"},
        {"the same coupon twice counts once", "{" + two + ",'couponInfo':[{'id':'c1','amount':5},{'id':'c1','amount':5}]}", "",
         "a 9x2=18, b 27x1=27", "coupon -5", "origin 50 pay 45 discount -5"},
        {"a locked line is outside every coupon",
         "{'cartList':[{'id':'a','originPrice':10,'number':1,'isSalesLock':1},{'id':'b','originPrice':10,'number':1}],'couponInfo':[{'id':'c1','amount':5}]}",
         // the unlocked lines carry what is left to pay (nothing is paid yet)
         "", "a 10x1=10, b 5x1=15", "coupon -5", "origin 20 pay 15 discount -5"},
    });
}

TEST_F(OrderCalcWorked, CouponIdsAreWritten)
{
    auto ctx = contextWith();
    // The order's 10 stays under the first entry's limit of 60, and c1 comes twice. The expected
    // text still names c1, once, and ahead of c2.
    OrderEntity o = orderOf("{'cartList':[{'id':'a','originPrice':10,'number':1}],'couponInfo':[{'id':'c1','amount':50,'limitAmount':60},"
                            "{'id':'c2','amount':1},{'id':'c1','amount':50}]}");
    ASSERT_TRUE(OrderCalcUtils::orderCalc(o, ctx));
    EXPECT_EQ(o.userCouponId.value_or(QString()), "c1,c2");
    // The second run on the same object must reset userCouponId; left as it was, it would name
    // coupons the order no longer has.
    o.couponInfo.clear();
    ASSERT_TRUE(OrderCalcUtils::orderCalc(o, ctx));
    EXPECT_FALSE(o.userCouponId);
}

// Entries are measured from the list price. The special price of 7 replaces the member's 8, and
// its entry is (7 - 10) x 2 = -6 with no memberDiscount beside it. For productDiscount the count
// of pieces picks the tier: 3 pieces reach 2 but not 5, so the ratio is 0.9 and 30 becomes 27.
TEST_F(OrderCalcWorked, SaleDiscountIntervalReductionProductDiscount)
{
    const std::string lineA = "{'id':'a','barCode':'A','originPrice':10,'number':2}";
    check({
        {"sale discount by ratio on its goods",
         "{'cartList':[" + lineA + ",{'id':'b','barCode':'B','originPrice':5,'number':1}]}",
         "[{'id':'p1','title':'八折','discountType':'saleDiscount','specifyType':'ratio','discountRatio':0.8,'relationType':'product','relationSnap':[{'barCode':'A'}]}]",
         "a 8x2=16, b 5x1=5", "saleDiscount -4", "origin 25 pay 21 discount -4"},
        {"special price withdraws the member price",
         "{" + kMember + "'cartList':[{'id':'a','barCode':'A','originPrice':10,'memberPrice':8,'number':2}]}",
         "[{'id':'p1','discountType':'saleDiscount','specifyType':'specify','discountAmount':7,'relationType':'product','relationSnap':[{'barCode':'A'}]}]",
         "a 7x2=14", "saleDiscount -6", "origin 20 pay 14 discount -6"},
        {"second piece half price, once",
         "{'cartList':[{'id':'a','barCode':'A','originPrice':10,'number':5}]}",
         "[{'id':'p1','discountType':'intervalDiscount','specifyType':'ratio','discountRatio':0.5,'minNumberPerOrder':2}]",
         "a 9x5=45", "intervalDiscount -5", "origin 50 pay 45 discount -5"},
        {"second piece half price, repeating, carried to the earlier line",
         "{'cartList':[{'id':'a1','barCode':'A','originPrice':10,'number':1},{'id':'a2','barCode':'A','originPrice':10,'number':5}]}",
         "[{'id':'p1','discountType':'intervalDiscount','specifyType':'ratio','discountRatio':0.5,'minNumberPerOrder':2,'isCycle':1}]",
         "a1 5x1=5, a2 8x5=40", "intervalDiscount -15", "origin 60 pay 45 discount -15"},
        {"third piece free",
         "{'cartList':[{'id':'a','barCode':'A','originPrice':6,'number':3}]}",
         "[{'id':'p1','discountType':'intervalDiscount','specifyType':'specify','discountAmount':0,'minNumberPerOrder':3}]",
         "a 4x3=12", "intervalDiscount -6", "origin 18 pay 12 discount -6"},
        {"reduction tiers are read from the last",
         "{'cartList':[{'id':'a','originPrice':250,'number':1}]}",
         "[{'id':'p1','discountType':'reduction','conditionRules':[{'limitAmount':100,'discountAmount':10},{'limitAmount':200,'discountAmount':30}]}]",
         "a 220x1=220", "reduction -30", "origin 250 pay 220 discount -30"},
        {"repeating reduction",
         "{'cartList':[{'id':'a','originPrice':250,'number':1}]}",
         "[{'id':'p1','discountType':'reduction','isCycle':1,'conditionRules':[{'limitAmount':100,'discountAmount':10}]}]",
         "a 230x1=230", "reduction -20", "origin 250 pay 230 discount -20"},
        {"a reduction that found its tier always adds its entry",
         "{'cartList':[{'id':'a','originPrice':10,'number':1}]}",
         "[{'id':'p1','discountType':'reduction','conditionRules':[{'limitAmount':0,'discountAmount':0}]}]",
         "a 10x1=10", "reduction 0", "origin 10 pay 10 discount 0"},
        {"a reduction above its subtotal stops at 0",
         "{'cartList':[{'id':'a','originPrice':20,'number':1}]}",
         "[{'id':'p1','discountType':'reduction','conditionRules':[{'limitAmount':10,'discountAmount':50}]}]",
         "a 0x1=0", "reduction -20", "origin 20 pay 0 discount -20"},
        {"product discount by the count of pieces",
         "{'cartList':[{'id':'a','originPrice':10,'number':3}]}",
         "[{'id':'p1','discountType':'productDiscount','conditionRules':[{'minNumberPerOrder':2,'discountRatio':0.9},{'minNumberPerOrder':5,'discountRatio':0.8}]}]",
         "a 9x3=27", "productDiscount -3", "origin 30 pay 27 discount -3"},
        {"a promotion by category reaches sub-categories, not look-alikes nor a price-locked line",
         "{'cartList':[{'id':'a','categoryId':'12','originPrice':10,'number':1},{'id':'b','categoryId':'12.7','originPrice':20,'number':1},"
         "{'id':'c','categoryId':'112','originPrice':30,'number':1},{'id':'d','categoryId':'12','originPrice':10,'number':1,'isSalesLock':1}],"
         "'paymentList':[{'id':'p','amount':10,'status':1}]}",
         "[{'id':'p1','discountType':'saleDiscount','specifyType':'ratio','discountRatio':0.5,'relationType':'category','relationSnap':[{'id':'12'},{'id':'99'}]}]",
         "a 5x1=5, b 10x1=10, c 30x1=30, d 10x1=10", "saleDiscount -15", "origin 70 pay 55 discount -15"},
        {"a member without a price of her kind keeps the promotions",
         "{'memberSnap':{'discountType':'member2'},'cartList':[{'id':'a','originPrice':10,'memberPrice':8,'number':1}]}",
         "[{'id':'p1','discountType':'reduction','conditionRules':[{'limitAmount':10,'discountAmount':2}]}]",
         "a 8x1=8", "reduction -2", "origin 10 pay 8 discount -2"},
    });
}

// With giveNumber 1, the number of free pieces is the matching pieces divided by
// minNumberPerOrder, rounded down: 5 pieces of fruit give 1 and 6 give 2. The free ones are the
// cheapest of all matching pieces, not of each three in turn: 9, 8, 7, 6, 5, 4 give away 5 and 4,
// where threes would give away 7 and 4.
TEST_F(OrderCalcWorked, CheapestFree)
{
    const std::string fruit = "[{'id':'p1','discountType':'cheapFree','minNumberPerOrder':3,'giveNumber':1,'relationType':'category','relationSnap':[{'id':'fruit'}]}]";
    // Builds a line of a single piece, so the count of lines is also the count of pieces.
    auto l = [](const char* id, int price, const char* cat = "fruit") {
        return std::string("{'id':'") + id + "','categoryId':'" + cat + "','originPrice':" + std::to_string(price) + ",'number':1}";
    };
    // Pieces of a line are judged singly and merged again: of 9, 9, 5, 5 one 5 is free, and line b
    // totals 5, or 2.5 each. Of two such promotions the larger saving wins: p1 frees a piece at 10
    // and p2 one at 4, so p1 applies though listed second. After a sale price of 8 the free piece
    // saves 8, not 10, which leaves 20 - 4 - 8 = 8.
    check({
        {"the cheapest of each group is free; its lines move to the end",
         "{'cartList':[" + l("e", 5) + "," + l("a", 9) + "," + l("x", 100, "other") + "," + l("c", 7) + "," + l("b", 8) + "," + l("d", 6) + "]}",
         fruit, "x 100x1=100, a 9x1=9, b 8x1=8, c 7x1=7, d 6x1=6, e 0x1=0", "cheapFree -5", "origin 135 pay 130 discount -5"},
        {"two groups give the two cheapest",
         "{'cartList':[" + l("a", 9) + "," + l("b", 8) + "," + l("c", 7) + "," + l("d", 6) + "," + l("e", 5) + "," + l("f", 4) + "]}",
         fruit, "a 9x1=9, b 8x1=8, c 7x1=7, d 6x1=6, e 0x1=0, f 0x1=0", "cheapFree -9", "origin 39 pay 30 discount -9"},
        {"pieces of one line merge back",
         "{'cartList':[{'id':'a','categoryId':'fruit','originPrice':9,'number':2},{'id':'b','categoryId':'fruit','originPrice':5,'number':2}]}",
         fruit, "a 9x2=18, b 2.5x2=5", "cheapFree -5", "origin 28 pay 23 discount -5"},
        {"only the best of two applies",
         "{'cartList':[{'id':'a','barCode':'A','originPrice':10,'number':2},{'id':'b','originPrice':4,'number':1}]}",
         "[{'id':'p2','discountType':'cheapFree','minNumberPerOrder':3,'giveNumber':1},"
         "{'id':'p1','discountType':'cheapFree','minNumberPerOrder':2,'giveNumber':1,'relationType':'product','relationSnap':[{'barCode':'A'}]}]",
         "b 4x1=4, a 5x2=10", "cheapFree -10", "origin 24 pay 14 discount -10"},
        {"lines of one id count as one line",
         "{'cartList':[{'id':'a','originPrice':9,'number':1},{'id':'b','originPrice':6,'number':1},{'id':'a','originPrice':9,'number':1}]}",
         "[{'id':'p1','discountType':'cheapFree','minNumberPerOrder':3,'giveNumber':1}]",
         "a 9x2=18, b 0x1=0", "cheapFree -6", "origin 24 pay 18 discount -6"},
        {"goods sold by weight stay out",
         "{'cartList':[{'id':'w','originPrice':10,'number':2.5},{'id':'a','originPrice':4,'number':1},{'id':'b','originPrice':3,'number':1}]}",
         "[{'id':'p1','discountType':'cheapFree','minNumberPerOrder':2,'giveNumber':1}]",
         "w 10x2.5=25, a 4x1=4, b 0x1=0", "cheapFree -3", "origin 32 pay 29 discount -3"},
        {"a piece already discounted is free at what it cost, not counted twice",
         "{'cartList':[{'id':'a','barCode':'A','originPrice':10,'number':2}]}",
         "[{'id':'p1','discountType':'saleDiscount','specifyType':'specify','discountAmount':8,'relationType':'product','relationSnap':[{'barCode':'A'}]},"
         "{'id':'p2','discountType':'cheapFree','minNumberPerOrder':2,'giveNumber':1,'relationType':'product','relationSnap':[{'barCode':'A'}]}]",
         "a 4x2=8", "saleDiscount -4, cheapFree -8", "origin 20 pay 8 discount -12"},
    });
}

TEST_F(OrderCalcWorked, OrderDiscountsAndTotals)
{
    const std::string two = "'cartList':[{'id':'a','originPrice':30,'number':1},{'id':'b','originPrice':70,'number':1}]";
    // Amounts in discountAmountList are negative when they lower what is paid.
    const std::string discount10 = "{'id':'discount','type':'discount','name':'折扣','amount':-10}";
    // Wipe-zero follows the discount: 27 and 63 become 26.87 and 62.69, together 89.56, so 0.06
    // comes off the first total to reach 89.5. A payment leaves payAmount alone and lowers the
    // totals of the unlocked lines: 100 with 30 paid leaves 70. With a locked 20, a discount of 10
    // and 20 paid, 40 - 20 = 20 is left for b, c and d. A discount of 150 keeps its entry, but
    // discountAmount stops at -100.
    check({
        {"whole-order discount spread by share", "{" + two + ",'discountAmountList':[" + discount10 + "]}", "", "a 27x1=27, b 63x1=63",
         "discount -10", "origin 100 pay 90 discount -10"},
        {"the rounding rest goes to the first line",
         "{'cartList':[{'id':'a','originPrice':10,'number':1},{'id':'b','originPrice':10,'number':1},{'id':'c','originPrice':10,'number':1}],"
         "'discountAmountList':[" + discount10 + "]}",
         "", "a 6.67x1=6.66, b 6.67x1=6.67, c 6.67x1=6.67", "discount -10", "origin 30 pay 20 discount -10"},
        {"wipe-zero after a discount",
         "{" + two + ",'discountAmountList':[" + discount10 + ",{'id':'w','type':'wipeZero','amount':-0.5}]}", "",
         "a 26.87x1=26.81, b 62.69x1=62.69", "discount -10, wipeZero -0.5", "origin 100 pay 89.5 discount -10.5"},
        {"points with a member price",
         "{" + kMember + "'cartList':[{'id':'a','originPrice':10,'memberPrice':8,'number':5}],'discountAmountList':[{'id':'score','type':'score','amount':-4,'score':400}]}",
         "", "a 7.2x5=36", "score -4, memberDiscount -10", "origin 50 pay 36 discount -14"},
        {"discounts beyond the order stop at its amount", "{" + two + ",'discountAmountList':[{'type':'discount','amount':-150}]}", "",
         "a 0x1=0, b 0x1=0", "discount -150", "origin 100 pay 0 discount -100"},
        {"a quick collection's amount overrides the lines",
         "{'fastAmount':88,'cartList':[{'id':'a','originPrice':100,'number':1}]}", "", "a 100x1=88", "", "origin 88 pay 88 discount 0"},
        {"a partly paid order's lines add up to what is left",
         "{'cartList':[{'id':'a','originPrice':100,'number':1}],'paymentList':[{'amount':30}]}", "", "a 100x1=70", "",
         "origin 100 pay 100 discount 0"},
        {"a partly paid order with a locked line: the unlocked lines add up to what is left",
         "{'cartList':[{'id':'a','originPrice':30.01,'number':1,'isSalesLock':1},{'id':'b','originPrice':50,'number':1}],"
         "'paymentList':[{'amount':30.01}]}",
         "", "a 30.01x1=30.01, b 50x1=50", "", "origin 80.01 pay 80.01 discount 0"},
        {"locked lines, a discount and a payment: the rest lands on the first unlocked line",
         "{'cartList':[{'id':'a','originPrice':20,'number':1,'isSalesLock':1},{'id':'b','originPrice':10,'number':1},"
         "{'id':'c','originPrice':10,'number':1},{'id':'d','originPrice':10,'number':1}],"
         "'discountAmountList':[{'type':'discount','amount':-10}],'paymentList':[{'amount':20}]}",
         "", "a 20x1=20, b 6.67x1=6.66, c 6.67x1=6.67, d 6.67x1=6.67", "discount -10", "origin 50 pay 40 discount -10"},
        {"a sub-order's entry counts and is not spread",
         "{'cartList':[{'id':'a','originPrice':100,'number':1}],'discountAmountList':[{'type':'coupon','amount':-5,'isSubOrder':1}]}", "",
         "a 100x1=95", "coupon -5", "origin 100 pay 95 discount -5"},
        {"a discount on gifts only is passed over",
         "{'cartList':[{'id':'g','originPrice':10,'number':1,'isGive':1}],'discountAmountList':[" + discount10 + "]}", "", "g 0x1=0",
         "discount -10", "origin 0 pay 0 discount 0"},
        {"a line of quantity 0 takes no share",
         "{'cartList':[{'id':'a','originPrice':10,'number':0},{'id':'b','originPrice':20,'number':1}],'discountAmountList':[{'type':'discount','amount':-2}]}",
         "", "a 10x0=0, b 18x1=18", "discount -2", "origin 20 pay 18 discount -2"},
    });
}

TEST_F(OrderCalcWorked, StackingGates)
{
    // A limitAmount of 0 is met by the order of 10, so only the gates decide whether the 1 comes
    // off. %1 takes a row's further fields, which therefore start with a comma.
    const std::string reduction =
        "{'id':'p1','discountType':'reduction','conditionRules':[{'limitAmount':0,'discountAmount':1}]%1}";
    auto promo = [&](const char* extra) { return "[" + QString::fromStdString(reduction).arg(QLatin1String(extra)).toStdString() + "]"; };
    const std::string line = "'cartList':[{'id':'a','originPrice':10,'number':1}]";
    struct {
        const char* name;
        std::string order;
        std::string promotions;
        bool applies;
    } cases[] = {
        {"plain", "{" + line + "}", promo(""), true},
        {"not with a whole-order discount", "{" + line + ",'discountAmountList':[{'type':'discount','amount':-1}]}", promo(""), false},
        {"stacks with a whole-order discount", "{" + line + ",'discountAmountList':[{'type':'discount','amount':-1}]}",
         promo(",'overlying':{'order':1}"), true},
        {"not with a coupon", "{" + line + ",'couponInfo':[{'id':'c','amount':1}]}", promo(""), false},
        {"stacks with a coupon", "{" + line + ",'couponInfo':[{'id':'c','amount':1}]}", promo(",'overlying':{'coupon':1}"), true},
        {"levels without a member", "{" + line + "}", promo(",'matchCrowdType':'level','matchCrowd':[{'id':'L1'}]"), false},
        {"a listed level", "{'memberSnap':{'levelId':'L1'}," + line + "}", promo(",'matchCrowdType':'level','matchCrowd':[{'id':'L1'}]"), true},
        {"another level", "{'memberSnap':{'levelId':'L2'}," + line + "}", promo(",'matchCrowdType':'level','matchCrowd':[{'id':'L1'}]"), false},
        {"a member without level and '_' listed", "{'memberSnap':{}," + line + "}", promo(",'matchCrowdType':'level','matchCrowd':[{'id':'_'}]"), true},
    };
    for (const auto& c : cases) {
        const auto promotions = promotionsOf(c.promotions);
        // Starts empty, so a run that never calls the callback reads as not applied.
        QStringList applied;
        auto ctx = contextWith(promotions);
        ctx.onPromotionsApplied = [&](const QStringList& ids) { applied = ids; };
        OrderEntity o = orderOf(c.order);
        ASSERT_TRUE(OrderCalcUtils::orderCalc(o, ctx)) << c.name;
        // The ids reported to the callback and the entry on the order have to agree, so both are
        // compared with the same expectation.
        EXPECT_EQ(applied == QStringList{"p1"}, c.applies) << c.name;
        EXPECT_EQ(entriesOf(o).contains("reduction"), c.applies) << c.name;
    }

    // Switched off at the checkout.
    const auto promotions = promotionsOf(promo(""));
    auto ctx = contextWith(promotions);
    // The same promotion applies in the row named plain, so the excluded id is the only
    // difference.
    ctx.excludedPromotionIds = QStringList{"p1"};
    OrderEntity o = orderOf("{" + line + "}");
    ASSERT_TRUE(OrderCalcUtils::orderCalc(o, ctx));
    EXPECT_EQ(entriesOf(o), "");
}

// A dialog changes one discount in two steps: dialogCopy gives an order calculated without the
// entry of that kind, then putDialogEntry stores the new entry in the real order. orderCalc has to
// run again before the amounts are read.
TEST_F(OrderCalcWorked, DialogEntriesReplaceTheirKindAndDropWipeZero)
{
    const auto ctx = contextWith();
    OrderEntity o = orderOf("{'cartList':[{'id':'a','originPrice':100,'number':1}],'couponInfo':[{'id':'c1','amount':10}],"
                            "'discountAmountList':[{'id':'discount','type':'discount','amount':-5},{'id':'w','type':'wipeZero','amount':-0.5}]}");
    ASSERT_TRUE(OrderCalcUtils::orderCalc(o, ctx));
    // 100 - 10 - 5 - 0.5 = 84.5.
    EXPECT_EQ(num(o.payAmount.toDouble()), "84.5");

    // The dialog sees the payable amount without the earlier discount, coupons still counted.
    const auto copy = OrderCalcUtils::dialogCopy(o, "discount", ctx);
    ASSERT_TRUE(copy);
    // Only the discount of 5 is gone: 100 - 10 - 0.5 = 89.5, so wipe-zero still counts in the
    // copy.
    EXPECT_EQ(num(copy->payAmount.toDouble()), "89.5");
    EXPECT_EQ(entriesOf(o), "discount -5, wipeZero -0.5, coupon -10") << "the order itself is unchanged";

    OrderEntityDiscountAmountList d;
    d.id = "discount";
    d.type = "discount";
    // The dialog's amount is positive; after the calculation the entry reads -20.
    d.amount = 20;
    OrderCalcUtils::putDialogEntry(o, d);
    OrderEntityDiscountAmountList s;
    s.id = "score";
    s.type = "score";
    s.amount = 3;
    s.score = 300;
    OrderCalcUtils::putDialogEntry(o, s);
    ASSERT_TRUE(OrderCalcUtils::orderCalc(o, ctx));
    // The -5 was replaced and not added to, and wipe-zero is gone although neither new entry is of
    // its kind.
    EXPECT_EQ(entriesOf(o), "discount -20, score -3, coupon -10");
    EXPECT_EQ(o.deductScore.value_or(0), 300);
    // 100 - 20 - 3 - 10 = 67; the 300 points go to deductScore and take no part in the sum.
    EXPECT_EQ(num(o.payAmount.toDouble()), "67");
}
