// The current order's life: start and restore, the listener (quantities, LED display, saved
// counter order), pick-up numbers, quantities, held orders, the line tools, clerks and remark.
#include "common/navigator.h"
#include "controller/cashier_test_env.h"
#include "support/backend_sign_in.h"
#include "support/dev_backend.h"
#include "controller/checkout/checkout_cashier.h"
#include "service/device/com_led_service.h"
#include "service/printer/cash_drawer_right.h"
#include "sql/service/order_sql_service.h"
#include "utils/preference_utils.h"
#include <QTest>

namespace {
struct RecordingLed : ComLedService {
    QStringList writes;
    int clears = 0;
    bool hasPort() const override { return true; }
    void clear() override { ++clears; }
    QCoro::Task<void> writeData(QString text, int lamp) override
    {
        writes << QStringLiteral("%1 %2").arg(text).arg(lamp);
        co_return;
    }
};

SalesClerkEntity clerk(const char* id, const char* name, const char* code)
{
    return SalesClerkEntity::fromJson(Json{{"id", id}, {"name", name}, {"code", code}, {"status", 1}, {"isSale", 1}});
}
} // namespace

class CashierOrderTest : public CashierTestEnv {
protected:
    // Two rice rung up by a till that then stopped: the counter order it saved, with the member
    // 陈思远 on it; the id of that order.
    QString savedRiceOrderWithMember(const GoodsInfoEntity& rice)
    {
        {
            MainController& c = start();
            runTask(c.addOrderByGoods(rice));
            runTask(c.addOrderByGoods(rice));
            clock().advance(MainController::debounceMs);
            Registry::instance().remove<MainController>();
        }
        auto saved = *PreferenceUtils::instance().getMap(PreferencesKey::actionOrder);
        saved["memberId"] = "mb5001";
        saved["memberSnap"] = Json{{"id", "mb5001"}, {"name", "陈思远"}, {"telephone", "13900000001"}};
        PreferenceUtils::instance().saveMap(PreferencesKey::actionOrder, saved);
        return QString::fromStdString(saved["id"].get<std::string>());
    }
};

TEST_F(CashierOrderTest, MissingTerminalClerkOrCashSettingsGoBackToSignIn)
{
    struct Case {
        PreferencesKey missing;
        QString toast;
    };
    for (const Case& tc : {Case{PreferencesKey::terminal, "error: 终端信息读取失败，请重新登录"}, Case{PreferencesKey::cashConfig, "error: 收银端配置读取失败"},
                           Case{PreferencesKey::cashierInfo, ""}}) {
        SCOPED_TRACE(enumName(tc.missing).toStdString());
        SetUp();
        auto nav = Registry::instance().put(std::make_shared<Navigator>(
            std::vector<RouteEntry>{{"/main", nullptr, nullptr}, {"/clerk/login", nullptr, nullptr}}));
        nav->resetTo("/main");
        PreferenceUtils::instance().removeKey(tc.missing);
        MainController& c = start();
        EXPECT_FALSE(c.isLoaded());
        EXPECT_EQ(nav->stack(), QStringList{"/clerk/login"});
        if (!tc.toast.isEmpty())
            EXPECT_TRUE(toasts().toasts.contains(tc.toast)) << toasts().toasts.join(" | ").toStdString();
        // Nothing was loaded: no order, no periodic refresh.
        EXPECT_TRUE(c.state.actionOrder.get().cashierId.isEmpty());
        TearDown();
    }
}

// The menu's rights are read in one place: the cashier's checks, the checkout's and the cash
// drawer's agree, and rights that cannot be read permit nothing anywhere (the checkout asks a
// manager instead of letting the clerk settle, discount or wipe the change).
TEST_F(CashierOrderTest, ABadMenuSnapIsNoRights)
{
    auto& prefs = PreferenceUtils::instance();
    const std::optional<QStringList> none = QStringList();
    const std::optional<QStringList> unreadable;
    const struct {
        const char* menu;
        std::optional<QStringList> checkoutRights;
    } cases[] = {
        {"", none},
        {"{}", none},
        {R"({"Cashier":null})", none},
        {R"({"Cashier":{"sales":{}}})", none},
        {"not json", unreadable},
        {"[1]", unreadable},
        {R"({"Cashier":5})", unreadable},
        {R"({"Cashier":{"sales":{"order":"discount"}}})", unreadable},
        {R"({"Cashier":{"sales":{"order":["discount",7]}}})", unreadable},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.menu);
        prefs.saveMap(PreferencesKey::cashierInfo, Json{{"id", "c1"}, {"menuSnap", tc.menu}});
        auto* c = Registry::instance().put(std::make_shared<MainController>());
        EXPECT_FALSE(c->clerkAuthCheck("discount"));
        EXPECT_TRUE(c->isLoaded());
        EXPECT_FALSE(CashDrawerRight::allows(QString::fromUtf8(tc.menu)));
        const auto checkout = CheckoutCashier::find();
        ASSERT_NE(checkout, nullptr);
        EXPECT_EQ(checkout->orderRights(), tc.checkoutRights);
        dialogs->calls.clear();
        dialogs->authorise = {false};
        // an empty list lets the clerk discount; unreadable rights go to the manager, who says no
        EXPECT_EQ(runTask(checkout->authorise(QStringLiteral("discount"))), tc.checkoutRights.has_value());
        EXPECT_EQ(dialogs->calls.contains(QStringLiteral("authCheckPasswordDialog")), !tc.checkoutRights.has_value());
    }
    prefs.saveMap(PreferencesKey::cashierInfo, Json{{"id", "c1"}, {"menuSnap", R"({"Cashier":{"sales":{"order":["discount","cashBox"]}}})"}});
    auto* c = Registry::instance().put(std::make_shared<MainController>());
    EXPECT_TRUE(c->clerkAuthCheck("discount"));
    EXPECT_FALSE(c->clerkAuthCheck("refund"));
    EXPECT_EQ(CheckoutCashier::find()->orderRights(), (QStringList{"discount", "cashBox"}));
    EXPECT_TRUE(CashDrawerRight::allows(c->state.cashierInfo.get().menuSnap));
}

TEST_F(CashierOrderTest, TheListenerCountsGoodsShowsTheLedOnceAndSavesTheCounterOrder)
{
    auto led = std::make_shared<RecordingLed>();
    Registry::instance().put<ComLedService>(led);
    const GoodsInfoEntity rice = storeGoods({{"id", "g1"}, {"name", "米饭"}, {"skuList", {{{"id", "g1-s"}, {"salePrice", 2.0}}}}});
    const GoodsInfoEntity apple = storeGoods({{"id", "g4"}, {"name", "苹果"}, {"typeEnum", "weight"}});
    MainController& c = start();
    goodsDialogs->weight = {[](GoodsCartEntity l) { l.number = 0.1; l.id = Utils::uuid(); return l; },
                            [](GoodsCartEntity l) { l.number = 0.2; l.id = Utils::uuid(); return l; }};
    for (int i = 0; i < 3; ++i)
        runTask(c.addOrderByGoods(rice));
    runTask(c.addOrderByGoods(apple));
    runTask(c.addOrderByGoods(apple));
    EXPECT_EQ(c.state.goodsNumberMap.get().value("g1"), 3.0);
    EXPECT_EQ(c.state.goodsNumberMap.get().value("g4"), 0.3); // exact decimal addition
    EXPECT_TRUE(led->writes.isEmpty());
    EXPECT_FALSE(PreferenceUtils::instance().getMap(PreferencesKey::actionOrder));
    clock().advance(MainController::debounceMs);
    // One write for the burst: the current line's total with lamp 49.
    EXPECT_EQ(led->writes, QStringList{"2.00 49"});
    auto saved = PreferenceUtils::instance().getMap(PreferencesKey::actionOrder);
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["cartList"].size(), 3u);

    // Deleting the last lines clears the display at once and removes the saved order later.
    for (const auto& l : std::vector<GoodsCartEntity>(cart(c)))
        c.delOrderByGoods(l.id);
    EXPECT_GE(led->clears, 1);
    EXPECT_TRUE(c.state.goodsNumberMap.get().isEmpty());
    clock().advance(MainController::debounceMs);
    EXPECT_FALSE(PreferenceUtils::instance().getMap(PreferencesKey::actionOrder));
}

TEST_F(CashierOrderTest, TheSavedCounterOrderComesBack)
{
    const GoodsInfoEntity rice = storeGoods({{"id", "g1"}, {"name", "米饭"}});
    // The backend cannot be reached: the member's stored snapshot stays with the order.
    savedRiceOrderWithMember(rice);
    MainController& c = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cart(c).empty(); }, 10000));
    ASSERT_EQ(cart(c).size(), 1u);
    EXPECT_EQ(cart(c).front().number, 2.0);
    EXPECT_EQ(c.state.actionOrder.get().memberId, std::optional<QString>("mb5001"));
    EXPECT_EQ(c.state.memberInfo.get().name, std::optional<QString>("陈思远"));
    EXPECT_EQ(c.state.actionOrder.get().payAmount.toDouble(), 20.0);

    // An order stored closed since is not rung up again.
    const QString id = c.state.actionOrder.get().id;
    OrderEntity closed = c.state.actionOrder.get();
    closed.status = "closed";
    OrderSqlService orders;
    ASSERT_TRUE(runTask(orders.add(closed)));
    Registry::instance().remove<MainController>();
    MainController& again = start();
    clock().settle();
    EXPECT_TRUE(cart(again).empty());
    EXPECT_NE(again.state.actionOrder.get().id, id);
}

// A goods rung up while the saved counter order is still coming back (its member asked of the
// backend, whose answer is slow) joins the restored order instead of being overwritten by it.
TEST_F(CashierOrderTest, GoodsRungUpWhileTheSavedOrderComesBackJoinIt)
{
    DevBackend* backend = DevBackend::shared();
    if (!backend)
        GTEST_SKIP() << "stand-in backend not available";
    backend->reset();
    backend->useInSettings();
    signInAtBackend(QStringLiteral("restore-scan-mac"));
    const GoodsInfoEntity rice = storeGoods({{"id", "g1"}, {"name", "米饭"}});
    const GoodsInfoEntity tea = storeGoods({{"id", "g2"}, {"name", "柠檬茶"}});
    const QString savedId = savedRiceOrderWithMember(rice);
    backend->post(QStringLiteral("faults"), {{"path", "/netty/merchant/user/get-by-telephone/13900000001"}, {"delayMs", 1500}, {"times", 1}});

    MainController& c = start();
    ASSERT_TRUE(c.isLoaded());
    runTask(c.addOrderByGoods(tea)); // the restore still waits for the member
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.state.memberInfo.get().id == std::optional<QString>("mb5001"); }, 10000));
    QStringList lines;
    for (const auto& l : cart(c))
        lines << QStringLiteral("%1 x%2").arg(l.name).arg(l.number);
    EXPECT_EQ(lines, (QStringList{"柠檬茶 x1", "米饭 x2"}));
    EXPECT_EQ(c.state.actionOrder.get().id, savedId);
    EXPECT_EQ(c.state.actionOrder.get().memberId, std::optional<QString>("mb5001"));
}

TEST_F(CashierOrderTest, SerialNumbersAreCountedAndGivenBackOnlyWhenStillTheLast)
{
    PreferenceUtils::instance().saveInteger(PreferencesKey::orderSerial, 100);
    MainController& c = start();
    EXPECT_EQ(c.state.actionOrder.get().serialNo, "101");
    EXPECT_EQ(c.getOrderSerial(), "102");
    runTask(c.initOrder());
    EXPECT_EQ(c.state.actionOrder.get().serialNo, "103");
    c.setOrderSerial(); // 103 is the last handed out: back to 102
    EXPECT_EQ(PreferenceUtils::instance().getInteger(PreferencesKey::orderSerial), 102);
    PreferenceUtils::instance().saveInteger(PreferencesKey::orderSerial, 0); // a hand-over meanwhile
    c.setOrderSerial();
    EXPECT_EQ(PreferenceUtils::instance().getInteger(PreferencesKey::orderSerial), 0);

    dialogs->orderNo = {QString("88")};
    runTask(c.updateOrderNo());
    EXPECT_EQ(c.state.actionOrder.get().serialNo, "88");
}

TEST_F(CashierOrderTest, QuantitiesOnLines)
{
    const GoodsInfoEntity rice = storeGoods({{"id", "g1"}, {"name", "米饭"}});
    MainController& c = start();
    runTask(c.addOrderByGoods(rice));
    const QString id = cart(c).front().id;
    runTask(c.onAddGoods(id));
    EXPECT_EQ(cart(c).front().number, 2.0);
    c.onSubtractGoods(id);
    EXPECT_EQ(cart(c).front().number, 1.0);
    for (double n : {0.0, -3.0})
        runTask(c.updateGoodsNumber(cart(c).front(), n)); // ignored
    EXPECT_EQ(cart(c).front().number, 1.0);
    // The keypad's 999999 is cut to the bound, and the cashier is told so.
    dialogs->number = {999999.0};
    runTask(c.editGoodsNumber(cart(c).front()));
    EXPECT_EQ(cart(c).front().number, 9999.0);
    EXPECT_TRUE(toasts().toasts.contains("info: 数量不能超过9999，已改为9999")) << toasts().toasts.join(" | ").toStdString();
    runTask(c.updateGoodsNumber(cart(c).front(), 1));
    c.onSubtractGoods(id); // a line of 1 goes
    EXPECT_TRUE(cart(c).empty());
    EXPECT_EQ(toasts().toasts.last(), "info: 删除商品成功");
}

TEST_F(CashierOrderTest, HeldOrdersRoundTrip)
{
    const GoodsInfoEntity rice = storeGoods({{"id", "g1"}, {"name", "米饭"}});
    const GoodsInfoEntity tea = storeGoods({{"id", "g2"}, {"name", "红茶"}});
    MainController& c = start();
    runTask(c.posterOrder());
    EXPECT_EQ(toasts().toasts.last(), "info: 购物车为空，不能挂单");

    runTask(c.addOrderByGoods(rice));
    const QString first = c.state.actionOrder.get().id;
    runTask(c.posterOrder());
    EXPECT_EQ(toasts().toasts.last(), "info: 订单挂起成功");
    EXPECT_TRUE(cart(c).empty());
    ASSERT_EQ(c.state.posterOrderList.get().size(), 1u);
    EXPECT_EQ(rows("SELECT status FROM orders WHERE id = ?", {first.toStdString()})[0]["status"], "poster");

    // Taking it back while the cart holds goods holds those first.
    runTask(c.addOrderByGoods(tea));
    const QString second = c.state.actionOrder.get().id;
    dialogs->posterOrder = {c.state.posterOrderList.get().front()};
    runTask(c.takeBackPosterOrder());
    EXPECT_EQ(c.state.actionOrder.get().id, first);
    EXPECT_EQ(c.state.actionOrder.get().status, "init");
    EXPECT_EQ(c.state.actionGoods.get().productId, "g1");
    ASSERT_EQ(c.state.posterOrderList.get().size(), 1u);
    EXPECT_EQ(c.state.posterOrderList.get().front().id, second);
    EXPECT_EQ(rows("SELECT id FROM orders").size(), 1u);
    EXPECT_EQ(toasts().toasts.last(), "info: 订单激活成功");

    // A hold that cannot be stored leaves the order as it was, status and all.
    SqlDatabase::current().connection().execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON orders BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    runTask(c.posterOrder());
    EXPECT_EQ(c.state.actionOrder.get().id, first);
    EXPECT_EQ(c.state.actionOrder.get().status, "init");
    EXPECT_EQ(cart(c).size(), 1u);
}

TEST_F(CashierOrderTest, TakingBackIntoAnUntouchedOrderReturnsItsNumber)
{
    const GoodsInfoEntity rice = storeGoods({{"id", "g1"}, {"name", "米饭"}});
    MainController& c = start();
    runTask(c.addOrderByGoods(rice));
    runTask(c.posterOrder()); // took 1; the fresh order took 2
    EXPECT_EQ(PreferenceUtils::instance().getInteger(PreferencesKey::orderSerial), 2);
    runTask(c.updateActionOrder(c.state.posterOrderList.get().front()));
    EXPECT_EQ(PreferenceUtils::instance().getInteger(PreferencesKey::orderSerial), 1);
    EXPECT_EQ(c.state.actionOrder.get().serialNo, "1");
}

TEST_F(CashierOrderTest, LineToolsMarkLinesAndKeepThemSelected)
{
    const GoodsInfoEntity rice = storeGoods(
        {{"id", "g1"}, {"name", "米饭"}, {"skuList", {{{"id", "g1-s"}, {"salePrice", 3.0}, {"memberPrice", 2.5}, {"memberPrice2", 2.0}}}}});
    MainController& c = start();
    runTask(c.addOrderByGoods(rice));
    // Take-away: a fresh id; cancelled: the SKU's id again.
    c.goodsTakeawayByInfo(cart(c).front());
    EXPECT_EQ(cart(c).front().isTakeaway, 1);
    EXPECT_EQ(cart(c).front().id.size(), 32);
    EXPECT_EQ(c.state.actionGoods.get().id, cart(c).front().id);
    c.cancelGoodsTypeByInfo(cart(c).front());
    EXPECT_EQ(cart(c).front().id, "g1-s");
    EXPECT_EQ(cart(c).front().isTakeaway, 0);

    // Gifts ask for the right: refused, authorised, cancelled.
    runTask(c.goodsGiveByInfo(cart(c).front()));
    EXPECT_EQ(cart(c).front().isGive, 0);
    dialogs->authorise = {true};
    runTask(c.goodsGiveByInfo(cart(c).front()));
    EXPECT_EQ(cart(c).front().isGive, 1);
    EXPECT_EQ(cart(c).front().salePrice, 0.0);
    EXPECT_EQ(c.state.actionOrder.get().payAmount.toDouble(), 0.0);
    runTask(c.cancelGoodsGiveByInfo(cart(c).front()));
    EXPECT_EQ(cart(c).front().isGive, 0);
    EXPECT_EQ(cart(c).front().salePrice, 3.0);
    EXPECT_EQ(cart(c).front().memberPrice2, std::optional<double>(2.0));
    EXPECT_EQ(dialogs->calls.filter("authCheckPasswordDialog").size(), 2);

    // A reverted id that another line already has merges into it.
    c.delOrderByGoods(cart(c).front().id);
    runTask(c.addOrderByGoods(rice));
    c.cancelGoodsTypeByInfo(cart(c).front()); // the SKU's id
    runTask(c.addOrderByGoods(rice));         // the goods' own id, a line of its own
    c.goodsTakeawayByInfo(cart(c).front());
    EXPECT_EQ(describeCart(c), (QStringList{"g1-s new x1", "g1-s sku x1"}));
    c.cancelGoodsTypeByInfo(cart(c).front()); // back to the SKU's id: the same line as the other
    EXPECT_EQ(describeCart(c), (QStringList{"g1-s sku x2"}));
    EXPECT_EQ(c.state.actionGoods.get().number, 2.0);
}

TEST_F(CashierOrderTest, APriceChangeSetsEveryMemberPrice)
{
    const GoodsInfoEntity rice = storeGoods(
        {{"id", "g1"}, {"name", "米饭"}, {"skuList", {{{"id", "g1-s"}, {"salePrice", 3.0}, {"memberPrice", 2.5}, {"memberPrice4", 1.0}}}}});
    PreferenceUtils::instance().saveMap(PreferencesKey::cashierInfo,
                                        Json{{"id", "c1"}, {"menuSnap", R"({"Cashier":{"sales":{"order":["changePrice"]}}})"}});
    MainController& c = start();
    runTask(c.addOrderByGoods(rice));
    const QString before = cart(c).front().id;
    dialogs->price = {[](GoodsCartEntity l) -> std::optional<GoodsCartEntity> {
        GoodsCartEntity copy = GoodsCartEntity::fromJson(l.toJson());
        copy.salePrice = copy.originPrice = 8;
        copy.memberPrice = 8;
        copy.id = Utils::uuid();
        return copy;
    }};
    runTask(c.editGoodsPrice(cart(c).front()));
    ASSERT_EQ(cart(c).size(), 1u);
    const GoodsCartEntity& l = cart(c).front();
    EXPECT_NE(l.id, before);
    EXPECT_EQ(l.salePrice, 8.0);
    for (auto p : {l.memberPrice, l.memberPrice2, l.memberPrice3, l.memberPrice4})
        EXPECT_EQ(p, std::optional<double>(8.0));
    EXPECT_EQ(c.state.actionGoods.get().id, l.id);
    EXPECT_TRUE(dialogs->calls.filter("authCheckPasswordDialog").isEmpty());
}

TEST_F(CashierOrderTest, SalesGuidesOnOneLineOrOnAll)
{
    const GoodsInfoEntity rice = storeGoods({{"id", "g1"}, {"name", "米饭"}});
    const GoodsInfoEntity tea = storeGoods({{"id", "g2"}, {"name", "红茶"}});
    MainController& c = start();
    runTask(c.chooseSalesClerk(GoodsCartEntity()));
    EXPECT_EQ(toasts().toasts.last(), "info: 请添加商品到购物车");
    runTask(c.addOrderByGoods(rice));
    runTask(c.addOrderByGoods(tea));
    const auto A = clerk("a", "小李", "01"), B = clerk("b", "小周", "02"), C = clerk("c", "小赵", "03");
    dialogs->salesClerks = {std::vector{A, B}, std::vector{C}};
    runTask(c.chooseSalesClerk(cart(c).front()));
    ASSERT_TRUE(cart(c).front().guideList);
    EXPECT_EQ(cart(c).front().guideList->size(), 2u);
    EXPECT_EQ(cart(c).front().guideList->at(1).name, std::optional<QString>("小周"));
    EXPECT_FALSE(cart(c).back().guideList);
    runTask(c.chooseSalesClerk(cart(c).front())); // replaced, not merged
    EXPECT_EQ(cart(c).front().guideList->size(), 1u);

    const QStringList ids{cart(c)[0].id, cart(c)[1].id};
    dialogs->salesClerks = {std::vector{SalesClerkEntity::fromJson(Json{{"id", "batch"}})}};
    runTask(c.chooseSalesClerk(cart(c).front())); // batch with nothing chosen: every line emptied
    for (const auto& l : cart(c)) {
        ASSERT_TRUE(l.guideList);
        EXPECT_TRUE(l.guideList->empty());
        EXPECT_FALSE(ids.contains(l.id));
    }
    dialogs->salesClerks = {std::nullopt};
    runTask(c.chooseSalesClerk(cart(c).front()));
    EXPECT_TRUE(cart(c).front().guideList->empty());
}

TEST_F(CashierOrderTest, TheRemarkIsStoredAsTyped)
{
    MainController& c = start();
    dialogs->remark = {QString("  少辣\n不要葱 "), std::nullopt, QString()};
    runTask(c.orderRemark());
    EXPECT_EQ(c.state.actionOrder.get().remark, "  少辣\n不要葱 ");
    runTask(c.orderRemark()); // closed: unchanged
    EXPECT_EQ(c.state.actionOrder.get().remark, "  少辣\n不要葱 ");
    EXPECT_EQ(dialogs->calls.last(), "orderRemarkDialog   少辣\n不要葱 ");
    runTask(c.orderRemark());
    EXPECT_TRUE(c.state.actionOrder.get().remark.isEmpty());
}

// The lock's password has the guessing limit of the other secrets: after five wrong ones even
// the right one waits, and a restart of the cashier screen waits on.
TEST_F(CashierOrderTest, TheLockScreenLimitsGuesses)
{
    MainController& c = start();
    runTask(c.lockScreen());
    PreferenceUtils::instance().saveString(PreferencesKey::loginPassword, PasswordHash::make("654321"));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(c.unlock("000000"));
    EXPECT_FALSE(c.unlock("654321"));
    EXPECT_EQ(toasts().toasts.last(), "info: 密码错误次数过多，请30秒后再试");
    EXPECT_TRUE(c.isLock());
    Registry::instance().remove<PreferenceUtils>(); // read again from its file, as a new run does
    clock().advance(29'000);
    EXPECT_FALSE(c.unlock("654321"));
    EXPECT_EQ(toasts().toasts.last(), "info: 密码错误次数过多，请1秒后再试");
    clock().advance(1'000);
    EXPECT_TRUE(c.unlock("654321"));
    EXPECT_FALSE(c.isLock());
}

TEST_F(CashierOrderTest, TheLockFollowsIdleTimeAndOnlyTheCurrentPasswordOpensIt)
{
    PreferenceUtils::instance().saveMap(PreferencesKey::cashConfig, Json::parse(R"({"autoLockScreen":60})"));
    MainController& c = start();
    int locks = 0;
    dialogs->onLock = [&] { ++locks; };
    clock().advance(120'000);
    EXPECT_EQ(locks, 0); // armed by the first touch, not by the start
    c.autoLockScreen();
    clock().advance(50'000);
    c.autoLockScreen();
    clock().advance(50'000);
    EXPECT_EQ(locks, 0);
    clock().advance(10'001);
    EXPECT_EQ(locks, 1);
    EXPECT_TRUE(c.isLock());
    runTask(c.lockScreen()); // the drawer's lock while locked: still one dialog
    EXPECT_EQ(locks, 1);
    EXPECT_FALSE(c.unlock("000000"));
    EXPECT_EQ(toasts().toasts.last(), "info: 密码错误");
    // A password changed since sign-in is the one that opens it.
    PreferenceUtils::instance().saveString(PreferencesKey::loginPassword, PasswordHash::make("654321"));
    EXPECT_FALSE(c.unlock("123456"));
    EXPECT_TRUE(c.unlock("654321"));
    EXPECT_FALSE(c.isLock());
    clock().advance(60'001); // the idle count starts again at the unlock
    EXPECT_EQ(locks, 2);
}
