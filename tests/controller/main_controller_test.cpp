/*
 * Runs the cashier screen's controller against a test clock, recorded toasts and a fake navigator
 * stack, from loading the stored settings to signing out. Each test first puts what the controller
 * depends on into the registry or the preferences, then creates the controller, and then drives it
 * through its state, the clock or the sync service. The later tests concentrate on sign-out, which
 * has to stop timers, uploads and the customer display, and has to wait for a record still being
 * applied before the tables are emptied.
 */
#include "common/navigator.h"
#include "common/registry.h"
#include "common/user_activity.h"
#include "controller/cashier/main_controller.h"
#include "controller/cashier_test_env.h"
#include "platform_service/platform_service.h"
#include "service/customer_display_client.h"
#include "service/customer_display_link.h"
#include "service/sync/sync_data_service.h"
#include "service/sync_fakes.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "utils/cash_config_holder.h"
#include "utils/preference_utils.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

namespace {
// Records the address instead of starting a browser, and reports success so that the caller
// carries on as if the page had opened.
struct UrlPlatform : LinuxPlatformService {
    QStringList opened;
    bool openUrl(const QString& url) override
    {
        opened << url;
        return true;
    }
};

// The cashier screen merging a pushed batch, held until the test lets it go on.
struct HeldMergeCashier : FakeCashier {
    // Whoever awaits this stays suspended until the test calls complete(), whose value becomes the
    // result of saveSubOrder.
    Completer<bool> merge;
    QCoro::Task<bool> saveSubOrder(OrderEntity sub, bool isSend) override
    {
        // Logged before the wait, so the entry tells the test that the merge has begun, not that
        // it has finished. The bool prints as 0 or 1, giving for example "saveSubOrder sub-1 0".
        calls << QStringLiteral("saveSubOrder %1 %2").arg(sub.id).arg(isSend);
        const bool merged = co_await merge;
        co_return merged;
    }
};

// Gives -1 when the query returns no row, which keeps that case apart from an empty table's 0. The
// table name is pasted into the SQL because a name cannot be a bound parameter, so pass only fixed
// names.
qint64 rowCount(const QString& table)
{
    const auto r = SqlDatabase::current().connection().query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table));
    return r.empty() ? -1 : r.front().value("n", qint64(-1));
}
} // namespace

using MainControllerTest = CashierTestEnv;

TEST_F(MainControllerTest, LoadsTheStoredSettingsAndSwitchesTheTileMode)
{
    auto& prefs = PreferenceUtils::instance();
    // The maps are saved before the controller exists because it is expected to have loaded them
    // as soon as it is registered.
    prefs.saveMap(PreferencesKey::cashConfig, Json::parse(R"({"currency":"$","decimalsDigits":1,"autoLockScreen":0,"voiceNotification":1})"));
    prefs.saveMap(PreferencesKey::storeInfo, Json::parse(R"({"shopName":"一号店"})"));
    prefs.saveMap(PreferencesKey::cashierInfo, Json::parse(R"({"id":"c1","employeeSnap":{"name":"小王"}})"));
    auto* c = Registry::instance().put(std::make_shared<MainController>());
    EXPECT_EQ(c->cashConfig.voiceNotification, 1);
    EXPECT_EQ(CashConfigHolder::current().decimalsDigits, 1);
    EXPECT_EQ(c->state.shopName(), std::optional<QString>("一号店"));
    EXPECT_EQ(c->state.cashierName(), std::optional<QString>("小王"));
    EXPECT_EQ(c->state.goodsShowMode.get(), "text");

    // The mode is already "text", so the test goes to "image" and back to make both calls real
    // changes, each with its own toast.
    c->setGoodsShowMode("image");
    c->setGoodsShowMode("text");
    EXPECT_EQ(toasts().toasts, (QStringList{"info: 图片模式", "info: 文字模式"}));
    EXPECT_EQ(prefs.getString(PreferencesKey::goodsShowMode), "text");
}

TEST_F(MainControllerTest, TheIdleTimerLocksAndEveryTouchRestartsIt)
{
    // The setting is in seconds while the clock advances in milliseconds: 60 here means a lock
    // after 60,000.
    PreferenceUtils::instance().saveMap(PreferencesKey::cashConfig, Json::parse(R"({"autoLockScreen":60})"));
    auto* c = Registry::instance().put(std::make_shared<MainController>());
    QSignalSpy locked(c, &MainController::screenLocked);
    UserActivity::current().notify();
    clock().advance(50'000);
    UserActivity::current().notify(); // a touch: the full minute again
    clock().advance(50'000);
    EXPECT_EQ(locked.count(), 0);
    // The touch at 50,000 moved the deadline to 110,000. The clock stood at 100,000 without a
    // lock, and this step takes it to 110,001, just past it.
    clock().advance(10'001);
    EXPECT_EQ(locked.count(), 1);
    EXPECT_TRUE(c->isLock());
    UserActivity::current().notify(); // locked: touches do not re-arm
    clock().advance(120'000);
    EXPECT_EQ(locked.count(), 1);
    // Closing the lock screen starts a new full minute by itself, as no touch is reported before
    // the next lock.
    c->closeLockScreen();
    clock().advance(60'001);
    EXPECT_EQ(locked.count(), 2);
    // Sign-out stops every timer.
    c->closeLockScreen();
    // The lock screen was closed just before, so a countdown is running for the sign-out to stop.
    // The two minutes that follow would otherwise bring a third lock.
    runTask(c->logout());
    clock().advance(120'000);
    EXPECT_EQ(locked.count(), 2);
}

TEST_F(MainControllerTest, TheScanBufferBelongsToItsTabAndRoute)
{
    auto nav = Registry::instance().put(std::make_shared<Navigator>(std::vector<RouteEntry>{{"/main", nullptr, nullptr}, {"/setting", nullptr, nullptr}}));
    nav->resetTo("/main");
    auto* c = Registry::instance().put(std::make_shared<MainController>());
    c->scanCode = "69";
    // Assigning the tab clears the buffer at once, without the event loop running in between.
    c->state.tabIndex = 3;
    EXPECT_TRUE(c->scanCode.isEmpty());
    c->scanCode = "69";
    nav->push("/setting");
    EXPECT_TRUE(c->scanCode.isEmpty());
}

TEST_F(MainControllerTest, TheManagementSiteOpensInTheBrowser)
{
    auto platform = std::make_shared<UrlPlatform>();
    // Registered under the interface type, since the controller asks for a PlatformService and
    // knows nothing of the fake.
    Registry::instance().put<PlatformService>(platform);
    auto* c = Registry::instance().put(std::make_shared<MainController>());
    runTask(c->jumpSystemManageBackground());
    ASSERT_EQ(platform->opened.size(), 1);
    // Only the ending is compared, so the test does not depend on the configured host.
    EXPECT_TRUE(platform->opened[0].endsWith("/manage"));
    EXPECT_FALSE(toasts().loading);
}

TEST_F(MainControllerTest, EveryChangeOfTheOrderGoesToTheCustomerDisplayAndSignOutClosesIt)
{
    auto nav = Registry::instance().put(std::make_shared<Navigator>(std::vector<RouteEntry>{{"/main", nullptr, nullptr}, {"/clerk/login", nullptr, nullptr}}));
    nav->resetTo("/main");
    auto* c = Registry::instance().put(std::make_shared<MainController>());
    // Lets the delay for opening the second window pass, so that the null below means it was
    // decided against and not merely still pending.
    clock().advance(MainController::subWindowDelayMs);
    EXPECT_EQ(c->subWindow(), nullptr); // one screen: no window

    auto link = std::make_unique<CustomerDisplayLink>();
    ASSERT_TRUE(link->listen());
    // The name and token are read while the test still owns the link; after the move into
    // attachSubWindow() the pointer is null.
    CustomerDisplayClient window(link->serverName(), link->token());
    QStringList got;
    QObject::connect(&window, &CustomerDisplayClient::message, [&](const QString& m, const QString& a) { got << m + " " + a; });
    c->attachSubWindow(std::move(link));
    window.connectToTill();
    OrderEntity order;
    order.id = "7";
    order.serialNo = "12";
    c->state.actionOrder = order;
    QElapsedTimer t;
    t.start();
    // The messages travel over a real connection, so this loop pumps Qt events against real time,
    // up to three seconds, instead of advancing the test clock.
    while (got.size() < 2 && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(got.size(), 2); // the order at connection, and the change
    EXPECT_TRUE(got[1].startsWith(R"(orderEvent {"id":"7","masterId":null,"orderNo":"","shopId":"")"));
    EXPECT_TRUE(got[1].contains(R"("serialNo":"12")"));
    EXPECT_FALSE(got[1].contains("actionOrderGoods")); // read-only keys stay in memory

    // The spy is in place before the sign-out so that a disconnect during logout() is not missed.
    QSignalSpy gone(&window, &CustomerDisplayClient::disconnected);
    runTask(c->logout());
    EXPECT_EQ(c->subWindow(), nullptr);
    EXPECT_TRUE(gone.wait(3000));
    EXPECT_EQ(nav->stack(), QStringList{"/clerk/login"});
}

// Sign-out ends this session's uploads: nothing queued or in flight is sent into the next one,
// and the stored row stays for the next replay. Its toast counts what the next sign-in will
// send, not a record set aside that nothing will.
TEST_F(MainControllerTest, SignOutStopsTheSyncEngine)
{
    SqlInit::init();
    auto nav = Registry::instance().put(std::make_shared<Navigator>(std::vector<RouteEntry>{{"/main", nullptr, nullptr}, {"/clerk/login", nullptr, nullptr}}));
    nav->resetTo("/main");
    auto* sync = Registry::instance().put(std::make_shared<SyncDataService>());
    sync->init();
    // This is the record set aside: it is older than o1, yet it neither holds up o1's upload nor
    // counts as pending.
    sync->addSyncDataInfo(SyncDataInfoEntity::fromJson(
        Json{{"id", "odd1"}, {"type", "notUploaded"}, {"route", "add"}, {"content", "{}"}, {"createdAt", 1}}));
    sync->addSyncDataInfo(SyncDataInfoEntity::fromJson(
        Json{{"id", "o1"}, {"type", "orderEvent"}, {"route", "add"}, {"content", R"({"id":"o1"})"}, {"createdAt", 2}}));
    // Signing out only once o1 is the current upload makes the test cover a record in flight, not
    // just a queued one.
    ASSERT_TRUE(advanceUntil([&] { return sync->currentUploadId() == QLatin1String("o1"); }, 3000));
    auto* c = Registry::instance().put(std::make_shared<MainController>());
    runTask(c->logout());
    EXPECT_TRUE(sync->currentUploadId().isEmpty());
    // The queue must not stay paused after the sign-out, or the next session's uploads would not
    // start.
    EXPECT_FALSE(sync->queue().isPaused());
    // Two records were added; odd1 is left out and o1 is still stored, which gives 1, the same
    // number the toast shows.
    EXPECT_EQ(runTask(sync->pendingUploadCount()), 1);
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("info: 还有1条数据未上传，将在下次登录后继续上传"))) << toasts().toasts.join('|').toStdString();
}

// A sign-out while a pushed record is being applied waits for it before the tables are emptied:
// nothing of this sign-in is written into the emptied tables afterwards.
TEST_F(MainControllerTest, SignOutWaitsForThePushedRecordBeingApplied)
{
    SqlInit::init();
    // This row is the marker: its count shows whether the sign-out has emptied the tables yet.
    SqlDatabase::current().connection().exec(QStringLiteral("INSERT INTO area (id, name, shopId, sort) VALUES ('a1', '大厅', 's1', 1)"));
    auto nav = Registry::instance().put(std::make_shared<Navigator>(std::vector<RouteEntry>{{"/main", nullptr, nullptr}, {"/clerk/login", nullptr, nullptr}}));
    nav->resetTo("/main");
    auto* sync = Registry::instance().put(std::make_shared<SyncDataService>());
    sync->init();
    auto held = std::make_shared<HeldMergeCashier>();
    // The sync service finds the fake through the hooks interface, while the test keeps its own
    // pointer to release the merge later.
    Registry::instance().put<CashierSyncHooks>(held);
    CashierInfoEntity clerk;
    clerk.id = QStringLiteral("c1");
    sync->cashierInfo = clerk;
    // With isUp at 0 the record is applied locally, here through saveSubOrder, rather than
    // uploaded.
    sync->addSyncDataInfo(SyncDataInfoEntity::fromJson(Json{{"id", "push-sub-1"},
                                                            {"type", "subOrderEvent"},
                                                            {"route", "add"},
                                                            {"isUp", 0},
                                                            {"content", R"({"id":"sub-1","masterId":"m1","tableId":"t1","cartList":[]})"},
                                                            {"createdAt", 1}}));
    ASSERT_TRUE(advanceUntil([&] { return held->calls.contains(QStringLiteral("saveSubOrder sub-1 0")); }, 5000));

    auto* c = Registry::instance().put(std::make_shared<MainController>());
    // The task starts running here but is not waited for: runTask() would block on a sign-out that
    // cannot finish until the merge is released further down.
    auto out = c->logout();
    // The condition is never true, so this simply spends the whole 3,000 and gives a sign-out that
    // did not wait the time to show itself.
    advanceUntil([] { return false; }, 3000);
    EXPECT_EQ(rowCount(QStringLiteral("area")), 1); // nothing emptied while the merge runs
    EXPECT_EQ(nav->stack(), QStringList{"/main"});

    // The merge has to be released before the sign-out is awaited, as the sign-out is waiting for
    // it.
    held->merge.complete(true);
    runTask(std::move(out));
    EXPECT_EQ(nav->stack(), QStringList{"/clerk/login"});
    EXPECT_EQ(rowCount(QStringLiteral("area")), 0);
    // Sign-out must let go of the apply queue again, otherwise records pushed in the next session
    // would stay unapplied.
    EXPECT_FALSE(sync->applyQueue().isHeld());
}

// A pushed terminal delete signs out from inside the record's own apply: the sign-out's wait for
// the record being applied must not wait for itself.
TEST_F(MainControllerTest, APushedTerminalDeleteSignsOutTheCashierScreen)
{
    SqlInit::init();
    auto nav = Registry::instance().put(std::make_shared<Navigator>(std::vector<RouteEntry>{{"/main", nullptr, nullptr}, {"/clerk/login", nullptr, nullptr}}));
    nav->resetTo("/main");
    auto* sync = Registry::instance().put(std::make_shared<SyncDataService>());
    sync->init();
    // The pointer is not kept because the test never calls logout() itself; the pushed record has
    // to reach the controller.
    Registry::instance().put(std::make_shared<MainController>());
    sync->addSyncDataInfo(SyncDataInfoEntity::fromJson(Json{{"id", "push-t-1"},
                                                            {"type", "terminal"},
                                                            {"route", "delete"},
                                                            {"isUp", 0},
                                                            {"content", R"({"id":"t1"})"}, // this till
                                                            {"createdAt", 1}}));
    // If the sign-out waited for its own record, the stack would stay at "/main" and this would
    // run out of time and return false.
    EXPECT_TRUE(advanceUntil([&] { return nav->stack() == QStringList{"/clerk/login"}; }, 10000));
    EXPECT_FALSE(sync->applyQueue().isHeld());
}
