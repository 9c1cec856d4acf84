// The checkout's discount dialogs: whole-order discount, points, coupons and the promotion
// panel; each opened over a window, driven by its keys and taps, and pictured.
#include "common/registry.h"
#include "components/checkout/coupon_scan_dialog.h"
#include "components/checkout/discount_dialog_frame.h"
#include "components/checkout/order_discount_dialog.h"
#include "components/checkout/sale_promotion_card.h"
#include "components/checkout/score_discount_dialog.h"
#include "components/checkout/shop_sale_dialog.h"
#include "components/members/member_coupon.h"
#include "components/shared/dialog_host.h"
#include "components/shared/public_text_field.h"
#include "page/startup/app_startup.h"
#include "service/keyboard_service.h"
#include "support/test_env.h"
#include "ui/screenshot.h"
#include "utils/order_calc/order_calc_utils.h"
#include "ui/tap.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// Drives the checkout's discount dialogs on one shared window and compares what they show and give
// back with worked figures. Each call that opens a dialog returns a task. While it is pending, the
// test fetches the dialog's content from the host, presses keys or taps, and reads the texts.
// Enter, a pick or a close ends the dialog, and runTask then yields the answer, where nullopt
// means no discount. The coupon and promotion dialogs report through hooks and callbacks instead,
// so those tests watch local lists that the callbacks change.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Swaps each apostrophe for a double quote so that JSON can be written in C++ literals without
// escapes. A text value therefore cannot contain an apostrophe itself. The argument is taken by
// value, so the caller's string stays as it was.
Json J(std::string text)
{
    for (char& c : text)
        if (c == '\'')
            c = '"';
    return Json::parse(text);
}

class CheckoutDialogs : public TestEnv {
protected:
    void SetUp() override
    {
        // The base environment comes up first. The window must be shown because Qt reports a child
        // as visible only while its ancestors are, and the mode fields are checked with isVisible.
        TestEnv::SetUp();
        window.resize(1920, 1080);
        window.show();
    }
    // The cast is unchecked: T must be the content type of the dialog opened last, and at least
    // one dialog must be open, since last() needs a non-empty list.
    template <class T> T* top() { return static_cast<T*>(DialogHost::openDialogs().last()->content()); }
    void keys(const QStringList& ks, const std::function<void(const QString&)>& press)
    {
        for (const QString& k : ks)
            press(k);
    }
    QWidget window;
};

// The member argument is a raw JSON fragment pasted in before the closing brace, so it has to
// begin with its own comma. Left empty, the order has no member.
OrderEntity payable(double pay, double amount, const std::string& member = "")
{
    return OrderEntity::fromJson(J("{'payAmount':" + std::to_string(pay) + ",'amount':" + std::to_string(amount) + member + "}"));
}

// Keeps "no entry" apart from "an entry of nothing": a missing entry reads "null", while an entry
// without an amount reads as zero.
QString amountOf(const std::optional<OrderEntityDiscountAmountList>& e)
{
    return e ? QString::fromStdString(Decimal::fromDouble(e->amount.value_or(0)).toString()) : QStringLiteral("null");
}

} // namespace

TEST_F(CheckoutDialogs, WholeOrderDiscountByRateAmountOffOrReceived)
{
    // All cases use a payable of 50. A rate is tenths of the price: 8.5 leaves 50 x 0.85 = 42.50
    // and takes 7.5 off, and 9.99 leaves 49.95. In mode 2 the keys are what the shop receives, so
    // 30 gives 50 - 30 = 20 off. Text above the payable is rewritten as "50.0", while a typed 50
    // stays "50".
    struct Case {
        const char* name;
        int mode;
        QStringList keys;
        const char* shown;   // the field of the mode
        const char* after;   // 折后小计
        const char* result;  // the entry's amount after "enter"
    } cases[] = {
        {"rate 8.5 of 50", 0, {"8", ".", "5"}, "8.5", "42.50", "7.5"},
        {"a rate of 10 or more is 9.99", 0, {"1", "2"}, "9.99", "49.95", "0.05"},
        {"a rate of 0 takes everything", 0, {"0"}, "0", "0.00", "50"},
        {"amount off", 1, {"1", "2", ".", "3"}, "12.3", "37.70", "12.3"},
        {"amount off above the payable is cut to it", 1, {"6", "0"}, "50.0", "0.00", "50"},
        {"amount received", 2, {"3", "0"}, "30", "30.00", "20"},
        {"received above the payable gives nothing", 2, {"6", "0"}, "50.0", "50.00", "null"},
        {"received equal to the payable gives nothing", 2, {"5", "0"}, "50", "50.00", "null"},
        {"clear empties the field and the value", 1, {"9", "clear"}, "", "50.00", "null"},
        {"an empty field gives nothing", 0, {}, "", "50.00", "null"},
    };
    for (const Case& c : cases) {
        auto answer = orderDiscountDialog(&window, payable(50, 60));
        auto* d = top<OrderDiscountDialog>();
        tap(d->modeButton(c.mode));
        keys(c.keys, [&](const QString& k) { d->onKey(k); });
        EXPECT_EQ(d->field(c.mode)->text(), c.shown) << c.name;
        // The next mode's field must be hidden; the remainder wraps mode 2 round to mode 0.
        EXPECT_TRUE(d->field(c.mode)->isVisible() && !d->field((c.mode + 1) % 3)->isVisible()) << c.name;
        // The text before the discount is the order's amount of 60, while the discount is worked
        // out from the payable of 50. Two different figures show which one each text uses.
        EXPECT_EQ(d->frame()->beforeText()->text(), "60.00") << c.name;
        EXPECT_EQ(d->frame()->afterText()->text(), c.after) << c.name;
        if (QString(c.name) == "rate 8.5 of 50")
            saveScreenshot(&window, "order_discount_dialog");
        d->onKey("enter");
        const auto r = runTask(answer);
        EXPECT_EQ(amountOf(r), c.result) << c.name;
        if (r) {
            EXPECT_EQ(r->id, "discount");
            EXPECT_EQ(r->type, "discount");
            EXPECT_EQ(r->name, "折扣");
            EXPECT_FALSE(r->percentage);
        }
        clock().settle();
    }

    // Typing into the field follows the keypad's rule; switching modes keeps the value.
    auto answer = orderDiscountDialog(&window, payable(50, 50));
    auto* d = top<OrderDiscountDialog>();
    d->setMode(1);
    d->field(1)->lineEdit()->setText("");
    // insert() goes through the line edit and not the keypad, yet 80 is cut to the payable just as
    // keyed digits are.
    d->field(1)->lineEdit()->insert("80");
    EXPECT_EQ(d->field(1)->text(), "50.0");
    d->onKey("clear");
    d->onKey("5");
    // The 5 was entered as an amount off. Read again as a rate it would take 25 off, so the answer
    // of 5 shows that changing mode does not recompute the value.
    tap(d->modeButton(0));
    d->onKey("enter");
    EXPECT_EQ(amountOf(runTask(answer)), "5");

    // Physical keys arrive once each, through the keypad; Escape gives nothing.
    struct NullKeyboard : HardwareKeyboard {
        int addHandler(Handler) override { return 1; }
        void removeHandler(int) override {}
    };
    // The service is registered, initialised and given its probes before the dialog opens, so that
    // the key events below have a route to it.
    auto hub = Registry::instance().put(std::make_shared<KeyboardService>());
    hub->init(std::make_shared<NullKeyboard>());
    AppStartup::installKeyboardProbes(*hub);
    auto esc = orderDiscountDialog(&window, payable(50, 50));
    hub->keyEventFunction(KeyEvent{KeyEventKind::down, "8", Qt::Key_8, false});
    // One key-down must give one character. Delivered twice it would be 88, which the rate rule
    // turns into 9.99.
    EXPECT_EQ(top<OrderDiscountDialog>()->field(0)->text(), "8");
    hub->keyEventFunction(KeyEvent{KeyEventKind::down, "", Qt::Key_Escape, false});
    EXPECT_EQ(runTask(esc), std::nullopt);
    auto closed = orderDiscountDialog(&window, payable(50, 50));
    // The dialog starts in rate mode, so this 8 would be worth 10 off on enter. Closing by the
    // button has to drop it.
    top<OrderDiscountDialog>()->onKey("8");
    tap(top<OrderDiscountDialog>()->findChild<QToolButton*>("dialogClose"));
    EXPECT_EQ(runTask(closed), std::nullopt);
}

TEST_F(CheckoutDialogs, PointsWithinTheShopsRules)
{
    // perYuan is how many points buy one yuan; ratio is the share of the payable that points may
    // cover.
    auto rules = [](qint64 perYuan, double ratio) {
        ShopScoreConfigEntity r;
        r.deductNumber = perYuan;
        r.maxDeductRatio = ratio;
        return r;
    };
    auto member = [](qint64 score) { return ",'memberSnap':{'score':" + std::to_string(score) + "}"; };
    // The cap is the payable times the ratio, cut to whole yuan and turned back into points: 50 x
    // 0.1 = 5 yuan = 500 points, and 19.99 x 0.5 = 9.995 becomes 9 yuan = 900. A member holding
    // fewer points is limited by those, again in whole yuan, so 150 points give 100.
    struct Case {
        const char* name;
        double pay;
        std::string member;
        ShopScoreConfigEntity rules;
        qint64 maxScore;
        // "max" is not a keypad key; the loop below turns it into a tap on the maximum button.
        QStringList keys;
        const char* shown;
        const char* result; // "amount/score" or null
    } cases[] = {
        {"the ratio caps the points", 50, member(1234), rules(100, 0.1), 500, {"1", "2", "3", "4"}, "500", "5/500"},
        // Points beyond a whole yuan are not used: 150 points at 100 a yuan use 100.
        {"only points that buy whole yuan", 50, member(150), rules(100, 1), 100, {"1", "5", "0"}, "100", "1/100"},
        {"typed points below a yuan give nothing", 50, member(1234), rules(100, 0.1), 500, {"9", "9"}, "99", "null"},
        {"the cap truncates", 19.99, member(10000), rules(100, 0.5), 900, {"max"}, "900", "9/900"},
        {"no share allowed", 50, member(1000), rules(100, 0), 0, {"5"}, "0", "null"},
        {"no member", 50, "", rules(100, 1), 0, {"max"}, "0", "null"},
        {"0 fills in the maximum", 50, member(1234), rules(100, 0.1), 500, {"0"}, "500", "5/500"},
        {"clear keeps the points chosen", 50, member(1234), rules(100, 0.1), 500, {"3", "0", "0", "clear"}, "", "3/300"},
    };
    for (const Case& c : cases) {
        auto answer = scoreDiscountDialog(&window, payable(c.pay, c.pay, c.member), c.rules);
        auto* d = top<ScoreDiscountDialog>();
        EXPECT_EQ(d->maxButton()->text(), QString::number(c.maxScore)) << c.name;
        EXPECT_EQ(d->field()->labelWidget()->text().contains(QStringLiteral("请输入抵扣积分,最大%1分").arg(c.maxScore)), true) << c.name;
        keys(c.keys, [&](const QString& k) { if (k == "max")
                tap(d->maxButton());
            else
                d->onKey(k); });
        // Text and answer are checked apart because they can differ: after "clear" the field is
        // empty, but the 300 points stay chosen and enter still returns 3/300. The whole-order
        // dialog drops its value on clear.
        EXPECT_EQ(d->field()->text(), c.shown) << c.name;
        if (QString(c.name) == "the ratio caps the points") {
            EXPECT_EQ(d->frame()->afterText()->text(), "45.00");
            saveScreenshot(&window, "score_discount_dialog");
        }
        d->onKey("enter");
        const auto r = runTask(answer);
        // An entry without a score prints -1, which matches none of the expected results, so a
        // lost score fails the case.
        const QString got = r ? QStringLiteral("%1/%2").arg(amountOf(r)).arg(r->score.value_or(-1)) : QStringLiteral("null");
        EXPECT_EQ(got, c.result) << c.name;
        if (r)
            EXPECT_EQ(r->id, "score");
        clock().settle();
    }

    // Esc after choosing gives nothing.
    auto esc = scoreDiscountDialog(&window, payable(50, 50, member(1000)), rules(100, 1));
    top<ScoreDiscountDialog>()->onKey("5");
    top<ScoreDiscountDialog>()->onKey("esc");
    EXPECT_EQ(runTask(esc), std::nullopt);

    // Rules that cannot price points: a toast, no dialog, nothing back (no exception).
    for (const std::optional<ShopScoreConfigEntity>& bad : {std::optional(rules(0, 1)), std::optional<ShopScoreConfigEntity>()}) {
        // Emptied on each pass because the whole toast list is compared below. The two bad inputs
        // are zero points per yuan, which would mean dividing by zero, and no rules at all.
        toasts().toasts.clear();
        EXPECT_EQ(runTask(scoreDiscountDialog(&window, payable(50, 50, member(1000)), bad)), std::nullopt);
        EXPECT_EQ(toasts().toasts, QStringList{"error: 积分抵扣规则未设置"});
        EXPECT_TRUE(DialogHost::openDialogs().isEmpty());
    }
}

namespace {
// Answers for two numbers and finds nothing for others. 1001 is the same coupon c1 that the list
// offers, which the duplicate check relies on; 2002 is a rate coupon that the check hook counts as
// unusable. The code is passed by value, so the coroutine owns its copy.
QCoro::Task<std::optional<CouponInfoEntity>> findCoupon(QString code)
{
    if (code == "1001")
        co_return CouponInfoEntity::fromJson(J("{'id':'c1','title':'满50减10','type':0,'amount':10,'limitAmount':50}"));
    if (code == "2002")
        co_return CouponInfoEntity::fromJson(J("{'id':'c9','title':'九折','type':1,'ratio':0.9}"));
    co_return std::nullopt;
}
} // namespace

TEST_F(CheckoutDialogs, CouponsByListOrScanNeverTwice)
{
    Observable<std::vector<CouponInfoEntity>> coupons;
    std::vector<CouponInfoEntity> list;
    for (const char* c : {"{'id':'c1','title':'满50减10','type':0,'amount':10,'limitAmount':50,'isSelect':true,'expireTime':1735732800000}",
                          "{'id':'c2','type':1,'ratio':0.85,'isSelect':false,'relationList':[{'barCode':'A'}],'getType':'real'}",
                          "{'id':'c3','title':'已用券','type':0,'amount':5,'isSelect':true}"})
        list.push_back(CouponInfoEntity::fromJson(J(c)));
    coupons.update([&](auto& v) { v = list; });
    // Coupon c3 is already on this order through userCouponId, while its couponInfo list is empty.
    const OrderEntity order = OrderEntity::fromJson(J("{'payAmount':80,'userCouponId':'c3'}"));

    QStringList picked;
    auto hooks = [&](bool takes) {
        CouponDialogHooks h;
        // Recomputes usability for a payable of 80: the threshold must be met and the type must be
        // 0, which a missing type counts as. So c1 passes with its limit of 50, c2 fails on type,
        // and c3 passes.
        h.checkCoupons = [](std::vector<CouponInfoEntity> cs) {
            for (auto& c : cs)
                c.isSelect = c.limitAmount <= 80 && c.type.value_or(0) == 0;
            return cs;
        };
        // The id is noted before the answer, so picked shows what was handed over even when it is
        // refused. Returning true closes the dialog; false leaves it open.
        h.onPick = [&picked, takes](const CouponInfoEntity& c) {
            picked << c.id.value_or("");
            return takes && c.isSelect;
        };
        h.lookup = findCoupon;
        return h;
    };

    // The list: usable, grey, and already on the order.
    auto shown = couponScanDialog(&window, order, coupons, hooks(false));
    auto* d = top<CouponScanDialog>();
    const auto cards = d->listCards();
    ASSERT_EQ(cards.size(), 3);
    // The expiry is noon UTC on that day, so the local date stays the same in zones less than
    // twelve hours ahead.
    EXPECT_EQ(cards[0]->texts().join("|"), "￥10.00|满 ￥50.00可用|满50减10|有效期：2025-01-01|整单优惠(满减优惠券)");
    // c2 has no title, threshold or expiry, so the card falls back to a stock title, 0.00 and
    // today's date by the test clock.
    EXPECT_EQ(cards[1]->texts().join("|"), "85%|满 ￥0.00可用|标题是空的|有效期：" +
                                                QDateTime::fromMSecsSinceEpoch(clock().nowMs()).toString("yyyy-MM-dd") + "|部分商品可用(折扣优惠券)");
    EXPECT_TRUE(cards[0]->findChild<QLabel*>("couponMark")) << "a virtual coupon carries the mark";
    EXPECT_FALSE(cards[1]->findChild<QLabel*>("couponMark"));
    saveScreenshot(&window, "coupon_dialog_list");
    // c2 is stopped by its isSelect of false. c3 has isSelect true, so only its place on the order
    // can hold it back.
    d->pickFromList(list[1]);
    d->pickFromList(list[2]);
    EXPECT_TRUE(picked.isEmpty()) << "grey, or already on the order: nothing";
    // These hooks refuse the coupon, so the pick is recorded and the dialog stays open for the
    // scanning steps.
    d->pickFromList(list[0]);
    EXPECT_EQ(picked, QStringList{"c1"});

    // Scanning: digits up to 17, an unknown number, a found coupon, and one already on the order.
    tap(d->viewButton(1));
    for (int i = 0; i < 20; ++i)
        d->onKey("0");
    EXPECT_EQ(d->number(), QString(17, '0')) << "leading zeros kept, 17 at most";
    d->onKey("enter");
    EXPECT_FALSE(d->lookedUp().id);
    EXPECT_TRUE(d->lookedUpCard() == nullptr);
    EXPECT_EQ(toasts().dismissed, 1) << "the busy overlay came and went";
    d->onKey("clear");
    keys({"2", "0", "0", "2", "enter"}, [&](const QString& k) { d->onKey(k); });
    ASSERT_TRUE(d->lookedUpCard());
    EXPECT_EQ(d->lookedUpCard()->texts().first(), "90%");
    saveScreenshot(&window, "coupon_dialog_scan");
    picked.clear();
    d->pickLookedUp();
    EXPECT_EQ(picked, QStringList{"c9"}) << "an unusable coupon is handed over; the caller ignores it";
    EXPECT_EQ(DialogHost::openDialogs().size(), 1);
    d->onKey("esc");
    runTask(shown);
    clock().settle();

    // The coupon put on the order by the list cannot come in again by scan.
    picked.clear();
    auto again = couponScanDialog(&window, order, coupons, hooks(true));
    d = top<CouponScanDialog>();
    d->pickFromList(list[0]);
    EXPECT_EQ(picked, QStringList{"c1"});
    runTask(again); // taken: the dialog closed
    clock().settle();
    OrderEntity withC1 = order;
    // Here the coupon is on the order through couponInfo and not userCouponId, the other way the
    // dialog has to recognise a coupon already used.
    withC1.couponInfo.push_back(list[0]);
    auto scanAgain = couponScanDialog(&window, withC1, coupons, hooks(true));
    d = top<CouponScanDialog>();
    d->setView(1);
    keys({"1", "0", "0", "1", "enter"}, [&](const QString& k) { d->onKey(k); });
    ASSERT_TRUE(d->lookedUpCard());
    d->pickLookedUp();
    // picked still holds the c1 from the list and was not cleared, so a second hand-over would
    // make it two entries.
    EXPECT_EQ(picked, QStringList{"c1"}) << "not handed over a second time";
    tap(d->findChild<QToolButton*>("dialogClose"));
    runTask(scanAgain);

    // An empty list.
    coupons.update([](auto& v) { v.clear(); });
    auto empty = couponScanDialog(&window, order, coupons, hooks(true));
    EXPECT_TRUE(top<CouponScanDialog>()->findChild<QLabel*>()->window());
    EXPECT_TRUE(top<CouponScanDialog>()->listCards().isEmpty());
    top<CouponScanDialog>()->onKey("esc");
    runTask(empty);
}

TEST_F(CheckoutDialogs, PromotionPanelSwitchesAnAppliedPromotionOffAndOn)
{
    // The cart's single line of 120 meets the 100 threshold, so this promotion applies. The other
    // two are tied to categories that the line does not carry, which leaves one discount entry.
    auto reduction = SalePromotionEntity::fromJson(
        J("{'id':'p1','title':'满100减10','discountType':'reduction','conditionRules':[{'limitAmount':100,'discountAmount':10}]}"));
    auto sale = SalePromotionEntity::fromJson(J("{'id':'p2','title':'水果八折','discountType':'saleDiscount','specifyType':'ratio',"
                                                "'discountRatio':0.8,'relationType':'category','relationSnap':[{'id':'fruit'}],"
                                                "'relationList':['fruit|水果','drink|饮料'],'startAt':1717200000000,'expireAt':1719791999000}"));
    auto idle = SalePromotionEntity::fromJson(J("{'id':'p3','title':'会员日','discountType':'saleDiscount','specifyType':'ratio','discountRatio':0.9,"
                                                "'relationType':'category','relationSnap':[{'id':'vip'}]}"));
    OrderEntity order = OrderEntity::fromJson(J("{'cartList':[{'id':'a','originPrice':120,'number':1}]}"));
    QStringList excluded;
    // Builds a new context on each call so that the current exclusions count. The context points
    // at the local promotions, so the mark set in the callback lands on them and not on copies.
    auto recompute = [&] {
        OrderCalcContext ctx;
        ctx.promotions = {&reduction, &sale, &idle};
        ctx.excludedPromotionIds = excluded;
        ctx.onPromotionsApplied = [&](const QStringList& ids) {
            if (ids.contains("p1"))
                reduction.isOk = true; // the mark is never taken back
        };
        ASSERT_TRUE(OrderCalcUtils::orderCalc(order, ctx));
    };
    recompute();
    ASSERT_EQ(order.discountAmountList.size(), 1u);

    Observable<std::vector<SalePromotionEntity>> running;
    // Filled after the first calculation, so the copied reduction already carries its isOk mark.
    running.update([&](auto& v) { v = {reduction, sale, idle}; });
    int refreshed = 0;
    // The panel edits the excluded list through this pointer and then calls the refresh. The
    // reverse order would recompute with the old exclusions and leave the entry in place.
    SalePromotionChoice choice{&excluded, [&] {
                                   ++refreshed;
                                   recompute();
                               }};
    auto panel = shopSaleDialog(&window, running, order, choice);
    auto* d = top<ShopSaleDialog>();
    EXPECT_EQ(d->geometry().left(), 0);
    EXPECT_EQ(d->height(), window.height());
    auto cards = d->cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0]->texts(), (QStringList{"满100减10", "不限时间"}));
    // The expected times are formatted from the same milliseconds, so the check holds in any time
    // zone. Category names are the part after the bar in relationList.
    EXPECT_EQ(cards[1]->texts(), (QStringList{"水果八折",
                                             "生效时间: " + QDateTime::fromMSecsSinceEpoch(1717200000000).toString("MM-dd HH:mm") + " - " +
                                                 QDateTime::fromMSecsSinceEpoch(1719791999000).toString("MM-dd HH:mm"),
                                             "生效分类: 水果/饮料"}));
    // p3 has a relationSnap but no relationList, and the card then reads as unlimited by category.
    EXPECT_EQ(cards[2]->texts(), (QStringList{"会员日", "不限时间", "不限分类"}));
    EXPECT_TRUE(cards[0]->appliedToOrder());
    EXPECT_FALSE(cards[1]->appliedToOrder());
    saveScreenshot(&window, "shop_sale_dialog");

    d->tap(idle);
    EXPECT_EQ(refreshed, 0) << "a promotion never applied cannot be switched";
    d->tap(reduction);
    runTask(panel);
    EXPECT_EQ(excluded, QStringList{"p1"});
    EXPECT_TRUE(order.discountAmountList.empty()) << "switched off: its entry is gone";
    clock().settle();

    // Still marked, so it can be switched back on.
    auto again = shopSaleDialog(&window, running, order, choice);
    // Being applied and being marked are separate: the card follows the order's discount entries,
    // while isOk stays true and lets the next tap through.
    EXPECT_FALSE(top<ShopSaleDialog>()->cards()[0]->appliedToOrder());
    top<ShopSaleDialog>()->tap(reduction);
    runTask(again);
    EXPECT_TRUE(excluded.isEmpty());
    ASSERT_EQ(order.discountAmountList.size(), 1u);
    // One refresh for switching off and one for switching on; the tap on the idle promotion added
    // none.
    EXPECT_EQ(refreshed, 2);
    clock().settle();

    running.update([](auto& v) { v.clear(); });
    auto empty = shopSaleDialog(&window, running, order, choice);
    EXPECT_EQ(top<ShopSaleDialog>()->texts(), QStringList{"活动列表是空的"});
    DialogHost::cancel(top<ShopSaleDialog>());
    runTask(empty);
}
