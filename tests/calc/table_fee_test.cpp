// The table time fee: hour, time-band and period rules, the starting period, leftover minutes,
// the cap, pauses, and the fee line on a table's master order.
#include "calc_test_support.h"
#include "model/table_reckon_rules_entity.h"
#include "support/test_env.h"
#include "utils/order_calc/order_calc_utils.h"
#include "utils/order_calc/table_fee_calc.h"

namespace {

// Bands are written as clock times and need a zone to become instants. A fixed offset of eight
// hours keeps the results independent of the machine's zone and of daylight saving.
const QTimeZone kZone(8 * 3600);
constexpr qint64 kMinute = 60000;

// Builds an instant in May 2024 in the same zone that is handed to the calculator, so 08:00 here
// and 08:00 in a band are the same moment.
qint64 at(int day, int h, int m, int s = 0) { return QDateTime(QDate(2024, 5, day), QTime(h, m, s), kZone).toMSecsSinceEpoch(); }

// Up to 30 minutes cost a flat 10. Beyond that the whole stay is priced by the minute at 30 an
// hour, and the flat amount is not added: 90 minutes cost 45, not 55.
const char* kHour30 = "{'type':'hour','startMinute':30,'startAmount':10,'exceedType':0,'reckonRules':[{'amount':30}]}";
// Minutes past the last full hour are charged in steps of 15, each worth 7.5. 95 minutes are one
// hour plus three started steps: 30 + 22.5 = 52.5.
const char* kSteps15 = "{'type':'hour','startMinute':0,'exceedType':1,'exceedSpanRule':{'minute':15,'type':1},'reckonRules':[{'amount':30}]}";

class TableFee : public TestEnv {};

} // namespace

// Each row gives a rule, a stay and the three results expected from it. Rows with hour and period
// rules can start at 0 because only the length of the stay matters there, while band rows need
// real clock times from at().
TEST_F(TableFee, Rules)
{
    struct {
        const char* name;
        std::string rule;
        // All three are in milliseconds, and the pause is taken off the length of the stay: 150
        // minutes with 60 paused are priced as 90.
        qint64 from, to, paused;
        // With 50 for a period of 2 hours, 200 minutes are one whole period plus 80 minutes at 50
        // / 120 each: 50 + 33.33 = 83.33. The cap cuts only the amount: 150 minutes would cost 75
        // and are held at 50, while the hours stay 2.5.
        const char* fee;
        // Hours are cut off, not rounded: 70 minutes are 1.1666 hours and give 1.16. Within the
        // starting period they are 0 although a fee is due. For bands they count just the time
        // inside a band, so 22:00 to 23:59 and 00:00 to 02:00 make 119 + 120 = 239 minutes, or
        // 3.98.
        const char* hours;
        // Whole minutes of the stay without the pause, whether or not they are charged: three
        // hours outside every band still give 180, and 59 seconds give 0.
        qint64 minutes;
    } cases[] = {
        {"59 seconds are 0 minutes", kHour30, 0, 59000, 0, "10", "0", 0},
        {"the starting period ignores the cap",
         "{'type':'hour','startMinute':30,'startAmount':10,'maxAmount':5,'reckonRules':[{'amount':30}]}", 0, 10 * kMinute, 0, "10", "0", 10},
        {"by the hour and the minute", kHour30, 0, 90 * kMinute, 0, "45", "1.5", 90},
        {"capped", "{'type':'hour','startMinute':0,'exceedType':0,'maxAmount':50,'reckonRules':[{'amount':30}]}", 0, 150 * kMinute, 0, "50", "2.5", 150},
        {"an exact multiple of the step gets no extra step", kSteps15, 0, 90 * kMinute, 0, "45", "1.5", 90},
        {"a started step counts whole", kSteps15, 0, 95 * kMinute, 0, "52.5", "1.58", 95},
        {"a started step below the least remainder is free",
         "{'type':'hour','startMinute':0,'exceedType':1,'exceedSpanRule':{'minute':15,'type':1,'spanMinute':10},'reckonRules':[{'amount':30}]}",
         0, 95 * kMinute, 0, "45", "1.58", 95},
        {"a whole hour past the threshold: at it", "{'type':'hour','startMinute':0,'exceedType':2,'exceedSpanRule':{'minute':10},'reckonRules':[{'amount':30}]}",
         0, 70 * kMinute, 0, "30", "1.16", 70},
        {"a whole hour past the threshold: over it", "{'type':'hour','startMinute':0,'exceedType':2,'exceedSpanRule':{'minute':10},'reckonRules':[{'amount':30}]}",
         0, 71 * kMinute, 0, "60", "1.18", 71},
        {"period: the minutes after the whole periods are priced",
         "{'type':'period','startMinute':0,'exceedType':0,'reckonRules':[{'amount':50,'period':2}]}", 0, 200 * kMinute, 0, "83.33", "3.3", 200},
        {"period of an hour, exact hours", "{'type':'period','startMinute':0,'exceedType':0,'reckonRules':[{'amount':60,'period':1}]}", 0,
         63 * kMinute, 0, "63", "1.05", 63},
        {"period hours at one place", "{'type':'period','startMinute':0,'reckonRules':[{'amount':60,'period':1}]}", 0, 62 * kMinute, 0, "60", "1", 62},
        {"band wholly inside the stay", "{'type':'span','startMinute':0,'reckonRules':[{'start':'08:00','end':'12:00','amount':20}]}",
         at(1, 7, 0), at(1, 13, 0), 0, "80", "4", 360},
        {"band to 11:59 counts 239 minutes",
         "{'type':'span','startMinute':0,'exceedType':0,'reckonRules':[{'start':'08:00','end':'11:59','amount':20}]}", at(1, 7, 0),
         at(1, 13, 0), 0, "79.67", "3.98", 360},
        {"an overnight band runs past midnight", "{'type':'span','startMinute':0,'reckonRules':[{'start':'22:00','end':'02:00','amount':10}]}",
         at(1, 21, 0), at(2, 3, 0), 0, "40", "4", 360},
        {"an overnight band begun the day before",
         "{'type':'span','startMinute':0,'reckonRules':[{'start':'22:00','end':'02:00','amount':10}]}", at(2, 1, 0), at(2, 3, 0), 0, "10", "1", 120},
        {"a stay over midnight on both days, capped",
         "{'type':'span','startMinute':0,'maxAmount':25,'reckonRules':[{'start':'18:00','end':'23:59','amount':10},{'start':'00:00','end':'05:59','amount':10}]}",
         at(1, 22, 0), at(2, 2, 0), 0, "25", "3.98", 240},
        {"minutes outside every band are free", "{'type':'span','startMinute':0,'reckonRules':[{'start':'08:00','end':'09:00','amount':20}]}",
         at(1, 10, 0), at(1, 13, 0), 0, "0", "0", 180},
        {"paused time is not charged", kHour30, 0, 150 * kMinute, 60 * kMinute, "45", "1.5", 90},
        {"another mode charges nothing", "{'type':'free','startMinute':0}", 0, 100 * kMinute, 0, "0", "0", 100},
    };
    for (const auto& c : cases) {
        const auto rule = TableReckonRulesEntity::fromJson(J(c.rule));
        const CalcArith arith(2);
        const auto fee = TableFeeCalc(rule, arith, kZone).compute(c.from, c.to, c.paused);
        EXPECT_EQ(fee.amount.toString(), c.fee) << c.name;
        EXPECT_EQ(fee.hours.toString(), c.hours) << c.name;
        EXPECT_EQ(fee.minutes, c.minutes) << c.name;
    }
}

// A rule that is incomplete or contradictory must throw instead of yielding a fee of zero, which
// would look like a valid free stay.
TEST_F(TableFee, BadRulesEndTheCalculation)
{
    const char* rules[] = {
        "{'type':'hour','exceedType':0,'reckonRules':[{'amount':30}]}",                          // no startMinute
        "{'type':'hour','startMinute':0,'reckonRules':[]}",                                        // no price
        "{'type':'period','startMinute':0,'reckonRules':[{'amount':30}]}",                         // no period length
        "{'type':'hour','startMinute':0,'exceedType':1,'reckonRules':[{'amount':30}]}",            // no step
        "{'type':'hour','startMinute':0,'exceedType':1,'exceedSpanRule':{'minute':90,'type':1},'reckonRules':[{'amount':30}]}", // step > hour
        "{'type':'span','startMinute':0,'reckonRules':[{'start':'8 Uhr','end':'12:00','amount':20}]}",
    };
    for (const char* r : rules) {
        // Parsing stands outside the throw check, so fromJson has to accept these rules; the error
        // is expected from the calculator.
        const auto rule = TableReckonRulesEntity::fromJson(J(r));
        const CalcArith arith(2);
        // 95 minutes leave 35 past the full hour, so the rules for leftover minutes come into play
        // and a missing or oversized step matters.
        EXPECT_ANY_THROW(TableFeeCalc(rule, arith, kZone).compute(0, 95 * kMinute)) << r;
    }
}

TEST_F(TableFee, FeeLineOnTheMasterOrder)
{
    const auto rule = TableReckonRulesEntity::fromJson(J(kHour30));
    auto ctx = contextWith();
    ctx.timeZone = kZone;
    ctx.nowMs = 90 * kMinute;
    // The lookup hands out a pointer to the local rule, which must outlive every calculation made
    // with this context. An unknown id gives null.
    ctx.reckonRule = [&](const QString& id) { return id == "r1" ? &rule : nullptr; };
    // The cart already holds a fee line with the made-up values 99 x 9. They must not survive: the
    // line is repriced on a master order and dropped from a sub-order.
    const std::string table = "'tableId':'t1','tableParty':{'reckonId':'r1','openTime':0,'status':'opening'},"
                              "'cartList':[{'id':'d','originPrice':20,'number':1},{'id':'t1','typeEnum':'timeCharge','originPrice':99,'number':9}]";

    OrderEntity master = orderOf("{" + table + "}");
    ASSERT_TRUE(OrderCalcUtils::orderCalc(master, ctx));
    // The table opened at 0 and it is now minute 90, so the line becomes 30 an hour x 1.5 = 45,
    // and the order 20 + 45 = 65.
    EXPECT_EQ(linesOf(master), "d 20x1=20, t1 30x1.5=45");
    EXPECT_EQ(totalsOf(master), "origin 65 pay 65 discount 0");
    EXPECT_EQ(master.reckonFee, 45.0);
    EXPECT_EQ(master.reckonHoldTime, 90);
    const auto& line = master.cartList.back();
    // The cart gave the line no name, unit or bar code; the calculation fills them in.
    EXPECT_EQ(line.name, "房台费");
    EXPECT_EQ(line.unitName, "小时");
    EXPECT_EQ(line.barCode.value_or(QString()), "timeCharge");

    // Recomputed later: the line follows the clock, it is not added twice.
    ctx.nowMs = 120 * kMinute;
    // The same order object is calculated again, now at minute 120: 30 x 2 = 60, still on one
    // line.
    ASSERT_TRUE(OrderCalcUtils::orderCalc(master, ctx));
    EXPECT_EQ(linesOf(master), "d 20x1=20, t1 30x2=60");

    // A sub-order never carries the fee.
    OrderEntity sub = orderOf("{'masterId':'m1'," + table + "}");
    // The masterId is the only difference from the master order, so it alone decides that the fee
    // line goes and reckonFee stays unset.
    ASSERT_TRUE(OrderCalcUtils::orderCalc(sub, ctx));
    EXPECT_EQ(linesOf(sub), "d 20x1=20");
    EXPECT_FALSE(sub.reckonFee);

    // Where tables are not in use the order cannot be priced.
    auto noTables = contextWith();
    OrderEntity other = orderOf("{" + table + "}");
    EXPECT_FALSE(OrderCalcUtils::orderCalc(other, noTables));
    // This is the test's only toast, which also shows that the earlier calculations reported no
    // error.
    EXPECT_EQ(toasts().toasts, QStringList{"error: 计算订单错误！"});
}

TEST_F(TableFee, PauseAndResume)
{
    const auto rule = TableReckonRulesEntity::fromJson(J(kHour30));
    auto ctx = contextWith();
    // Every id resolves to the same rule here, since only the clock and the pause matter in this
    // test.
    ctx.reckonRule = [&](const QString&) { return &rule; };
    OrderEntity o = orderOf("{'tableId':'t1','tableParty':{'reckonId':'r1','openTime':0,'status':'opening'}}");

    // The pause is written into the order's own party, so both calculations below must use this
    // same order.
    TableFeeCalc::pause(*o.tableParty, 60 * kMinute);
    // 100 minutes have passed since opening, but the clock stopped at 60, so one hour at 30 is
    // charged.
    ctx.nowMs = 100 * kMinute;
    ASSERT_TRUE(OrderCalcUtils::orderCalc(o, ctx));
    EXPECT_EQ(o.reckonFee, 30.0) << "frozen at the pause";

    // Resuming at 120 after the pause at 60 books 60 minutes as paused. At minute 150 that leaves
    // 150 - 60 = 90 minutes, or 45.
    TableFeeCalc::resume(*o.tableParty, 120 * kMinute);
    ctx.nowMs = 150 * kMinute;
    ASSERT_TRUE(OrderCalcUtils::orderCalc(o, ctx));
    EXPECT_EQ(o.reckonHoldTime, 90) << "the hour paused is not charged";
    EXPECT_EQ(o.reckonFee, 45.0);
    // The duration is stored in milliseconds. It must be part of the JSON form, or a saved and
    // reloaded table would be charged for its pause.
    EXPECT_EQ(o.tableParty->toJson().value("pauseDuration", qint64(0)), 60 * kMinute) << "kept with the party";
}
