#pragma once
// Fixture of the cashier screen's widget tests: a fresh local database, a signed-in clerk at a shop
// of the given business mode with its terminal and cash settings stored, the key hub, the
// navigator with the till's routes, and a window of the chosen size to show the screen in.
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "controller/cashier/main_controller.h"
#include "page/startup/app_startup.h"
#include "page/startup/route_config.h"
#include "service/device/weight_service.h"
#include "service/keyboard_service.h"
#include "sql/service/goods_sql_service.h"
#include "sql/sql_init.h"
#include "support/fake_sync_engine.h"
#include "support/test_env.h"
#include "ui/screenshot.h"
#include "ui/tap.h"
#include "utils/password_hash.h"
#include "utils/preference_utils.h"
#include <QTest>
#include <functional>

class MainScreenTestEnv : public TestEnv {
protected:
    struct NullKeyboard : HardwareKeyboard {
        int addHandler(Handler) override { return 1; }
        void removeHandler(int) override {}
    };

    void SetUp() override
    {
        TestEnv::SetUp();
        SqlInit::init();
        hub = Registry::instance().put(std::make_shared<KeyboardService>());
        hub->init(std::make_shared<NullKeyboard>());
        AppStartup::installKeyboardProbes(*hub);
        Registry::instance().put(std::make_shared<WeightService>());
        engine = static_cast<FakeSyncEngine*>(Registry::instance().put<SyncEngineLink>(std::make_shared<FakeSyncEngine>()));
        nav = Registry::instance().put(std::make_shared<Navigator>(RouteConfig::getPages()));
        QObject::connect(nav, &Navigator::pageAdded, &window, [this](QObject* p, const QString& name) {
            if (auto* w = qobject_cast<QWidget*>(p)) {
                w->setObjectName(name);
                w->setParent(&window);
                w->setGeometry(window.rect());
                w->show();
                w->raise();
            }
        });
        // As the main window's stack does: a page leaving its route is hidden at once, so that
        // nothing paints it after its controller is gone.
        QObject::connect(nav, &Navigator::pageRemoved, &window, [](QObject* p) {
            if (auto* w = qobject_cast<QWidget*>(p))
                w->hide();
        });
        sizeTo(QSize(1920, 1080));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override
    {
        ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
        TestEnv::TearDown();
    }
    void sizeTo(QSize s)
    {
        ScreenScale::current().setScreenSize(s);
        window.resize(s);
    }
    // The signed-in clerk at a shop of that mode ("restaurant", "market" or another).
    void signedIn(const QString& mode)
    {
        engine->type = mode;
        auto& prefs = PreferenceUtils::instance();
        prefs.saveMap(PreferencesKey::terminal, Json::parse(R"({"id":"t1","name":"一号收银台","macId":"m1","isAccept":1})"));
        prefs.saveMap(PreferencesKey::cashierInfo,
                      Json{{"id", "c1001"},
                           {"employeeSnap", {{"name", "王晓明"}, {"code", "001"}, {"telephone", "13800000000"}}},
                           {"menuSnap", R"({"Cashier":{"sales":{"order":["settle","discount","refund"]}}})"}});
        prefs.saveMap(PreferencesKey::storeInfo, Json{{"id", "s1001"}, {"merchantId", "m8001"}, {"shopName", "青禾小馆(滨江店)"}, {"registerType", mode.toStdString()}});
        prefs.saveMap(PreferencesKey::cashConfig, Json::parse(R"({"currency":"￥","decimalsDigits":2,"autoLockScreen":0})"));
        prefs.saveString(PreferencesKey::loginPassword, PasswordHash::make(QStringLiteral("123456")));
    }
    // Opens "/main" and waits until the cashier controller is loaded and ready.
    MainController* openMain()
    {
        nav->resetTo(QStringLiteral("/main"));
        clock().settle();
        QCoreApplication::processEvents();
        clock().settle();
        return MainController::find();
    }
    // Waits for the event, running the virtual clock's due timers meanwhile.
    bool waitFor(const std::function<bool()>& f, int ms = 15000)
    {
        return QTest::qWaitFor([&] {
            clock().settle();
            return f();
        }, ms);
    }
    static void storeGoods(const GoodsInfoEntity& g)
    {
        GoodsSqlService sql;
        EXPECT_GT(runTask(sql.add(g)), 0);
    }
    void picture(const QString& name)
    {
        QCoreApplication::processEvents();
        saveScreenshot(&window, name + QStringLiteral("_") + QString::number(window.width()));
    }

    KeyboardService* hub = nullptr;
    FakeSyncEngine* engine = nullptr;
    Navigator* nav = nullptr;
    QWidget window;
};
