#include "common/navigator.h"
#include "common/registry.h"
#include "common/user_activity.h"
#include "controller/main_controller.h"
#include "platform_service/platform_service.h"
#include "controller/cashier_test_env.h"
#include "utils/cash_config_holder.h"
#include "utils/preference_utils.h"
#include "service/customer_display_client.h"
#include "service/customer_display_link.h"
#include "service/sync/sync_data_service.h"
#include "sql/sql_init.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

namespace {
struct UrlPlatform : LinuxPlatformService {
    QStringList opened;
    bool openUrl(const QString& url) override
    {
        opened << url;
        return true;
    }
};
} // namespace

using MainControllerTest = CashierTestEnv;

TEST_F(MainControllerTest, LoadsTheStoredSettingsAndSwitchesTheTileMode)
{
    auto& prefs = PreferenceUtils::instance();
    prefs.saveMap(PreferencesKey::cashConfig, Json::parse(R"({"currency":"$","decimalsDigits":1,"autoLockScreen":0,"voiceNotification":1})"));
    prefs.saveMap(PreferencesKey::storeInfo, Json::parse(R"({"shopName":"一号店"})"));
    prefs.saveMap(PreferencesKey::cashierInfo, Json::parse(R"({"id":"c1","employeeSnap":{"name":"小王"}})"));
    auto* c = Registry::instance().put(std::make_shared<MainController>());
    EXPECT_EQ(c->cashConfig.voiceNotification, 1);
    EXPECT_EQ(CashConfigHolder::current().decimalsDigits, 1);
    EXPECT_EQ(c->state.shopName(), std::optional<QString>("一号店"));
    EXPECT_EQ(c->state.cashierName(), std::optional<QString>("小王"));
    EXPECT_EQ(c->state.goodsShowMode.get(), "text");

    c->setGoodsShowMode("image");
    c->setGoodsShowMode("text");
    EXPECT_EQ(toasts().toasts, (QStringList{"info: 图片模式", "info: 文字模式"}));
    EXPECT_EQ(prefs.getString(PreferencesKey::goodsShowMode), "text");
}

TEST_F(MainControllerTest, TheIdleTimerLocksAndEveryTouchRestartsIt)
{
    PreferenceUtils::instance().saveMap(PreferencesKey::cashConfig, Json::parse(R"({"autoLockScreen":60})"));
    auto* c = Registry::instance().put(std::make_shared<MainController>());
    QSignalSpy locked(c, &MainController::screenLocked);
    UserActivity::current().notify();
    clock().advance(50'000);
    UserActivity::current().notify(); // a touch: the full minute again
    clock().advance(50'000);
    EXPECT_EQ(locked.count(), 0);
    clock().advance(10'001);
    EXPECT_EQ(locked.count(), 1);
    EXPECT_TRUE(c->isLock());
    UserActivity::current().notify(); // locked: touches do not re-arm
    clock().advance(120'000);
    EXPECT_EQ(locked.count(), 1);
    c->closeLockScreen();
    clock().advance(60'001);
    EXPECT_EQ(locked.count(), 2);
    // Sign-out stops every timer.
    c->closeLockScreen();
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
    c->state.tabIndex = 3;
    EXPECT_TRUE(c->scanCode.isEmpty());
    c->scanCode = "69";
    nav->push("/setting");
    EXPECT_TRUE(c->scanCode.isEmpty());
}

TEST_F(MainControllerTest, TheManagementSiteOpensInTheBrowser)
{
    auto platform = std::make_shared<UrlPlatform>();
    Registry::instance().put<PlatformService>(platform);
    auto* c = Registry::instance().put(std::make_shared<MainController>());
    runTask(c->jumpSystemManageBackground());
    ASSERT_EQ(platform->opened.size(), 1);
    EXPECT_TRUE(platform->opened[0].endsWith("/manage"));
    EXPECT_FALSE(toasts().loading);
}

TEST_F(MainControllerTest, EveryChangeOfTheOrderGoesToTheCustomerDisplayAndSignOutClosesIt)
{
    auto nav = Registry::instance().put(std::make_shared<Navigator>(std::vector<RouteEntry>{{"/main", nullptr, nullptr}, {"/clerk/login", nullptr, nullptr}}));
    nav->resetTo("/main");
    auto* c = Registry::instance().put(std::make_shared<MainController>());
    clock().advance(MainController::subWindowDelayMs);
    EXPECT_EQ(c->subWindow(), nullptr); // one screen: no window

    auto link = std::make_unique<CustomerDisplayLink>();
    ASSERT_TRUE(link->listen());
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
    while (got.size() < 2 && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(got.size(), 2); // the order at connection, and the change
    EXPECT_TRUE(got[1].startsWith(R"(orderEvent {"id":"7","masterId":null,"orderNo":"","shopId":"")"));
    EXPECT_TRUE(got[1].contains(R"("serialNo":"12")"));
    EXPECT_FALSE(got[1].contains("actionOrderGoods")); // read-only keys stay in memory

    QSignalSpy gone(&window, &CustomerDisplayClient::disconnected);
    runTask(c->logout());
    EXPECT_EQ(c->subWindow(), nullptr);
    EXPECT_TRUE(gone.wait(3000));
    EXPECT_EQ(nav->stack(), QStringList{"/clerk/login"});
}

// Sign-out ends this session's uploads: nothing queued or in flight is sent into the next one,
// and the stored row stays for the next replay.
TEST_F(MainControllerTest, SignOutStopsTheSyncEngine)
{
    SqlInit::init();
    auto nav = Registry::instance().put(std::make_shared<Navigator>(std::vector<RouteEntry>{{"/main", nullptr, nullptr}, {"/clerk/login", nullptr, nullptr}}));
    nav->resetTo("/main");
    auto* sync = Registry::instance().put(std::make_shared<SyncDataService>());
    sync->init();
    sync->addSyncDataInfo(SyncDataInfoEntity::fromJson(
        Json{{"id", "o1"}, {"type", "orderEvent"}, {"route", "add"}, {"content", R"({"id":"o1"})"}, {"createdAt", 1}}));
    clock().advance(100);
    ASSERT_EQ(sync->currentUploadId(), QStringLiteral("o1"));
    auto* c = Registry::instance().put(std::make_shared<MainController>());
    runTask(c->logout());
    EXPECT_TRUE(sync->currentUploadId().isEmpty());
    EXPECT_FALSE(sync->queue().isPaused());
    EXPECT_EQ(runTask(sync->pendingUploadCount()), 1);
}
