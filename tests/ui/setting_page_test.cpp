/*
 * Drives the settings page, the page headers and the closing of the application window by tapping
 * their buttons and reading back routes, labels and saved preferences. Preferences, the registry
 * and the list of open dialogs are shared state, so the fixture fills the first two before it
 * pushes "/main" and then "/setting". Dialog flows run as coroutines: a tap answers the dialog,
 * and clock().settle() lets the flow move on before the next check. The reset flow is followed to
 * its end only when the development backend is available.
 */
#include "api/user_api.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/cashier/cashier_dialogs_ui.h"
#include "components/shared/dialog_host.h"
#include "components/shared/headers/header_action_row.h"
#include "components/shared/headers/page_header.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/public_text_field.h"
#include "components/sign_in/auth_check_password_dialog.h"
#include "controller/cashier/main_controller.h"
#include "controller/sign_in/setting_controller.h"
#include "page/sign_in/reset_terminal_dialog.h"
#include "page/sign_in/setting_page.h"
#include "page/startup/main_window.h"
#include "page/startup/my_app.h"
#include "page/startup/route_config.h"
#include "platform_service/platform_service.h"
#include "support/dev_backend.h"
#include "support/test_env.h"
#include "ui/screenshot.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include "ui/tap.h"
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// Records each address and reports success, so a test can check what would have been opened
// without starting a browser.
struct FakePlatform : LinuxPlatformService {
    QStringList opened;
    bool openUrl(const QString& url) override
    {
        opened << url;
        return true;
    }
};

class SettingPageTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
        // The preferences are saved before the navigator exists, so the controller and page
        // created by the pushes below can find them from the start.
        auto& prefs = PreferenceUtils::instance();
        prefs.saveString(PreferencesKey::token, "t0k3n");
        prefs.saveMap(PreferencesKey::cashConfig, Json::parse(R"({"decimalsDigits":2})"));
        prefs.saveMap(PreferencesKey::terminal, Json::parse(R"({"id":"t1","name":"一号收银台"})"));
        // A cashier record that is already there is kept; this one has an id and no name.
        if (!prefs.getMap(PreferencesKey::cashierInfo))
            prefs.saveMap(PreferencesKey::cashierInfo, Json::parse(R"({"id":"c1"})"));
        platform = std::make_shared<FakePlatform>();
        // Registered under the interface type, so a lookup of PlatformService finds the fake,
        // while the fixture keeps its own pointer to read the recorded addresses.
        Registry::instance().put<PlatformService>(platform);
        auto routes = RouteConfig::getPages();
        // This route brings no widget: its function registers a MainController and returns null,
        // which the pageAdded handler passes over because the cast of null gives null.
        routes.push_back({"/main", nullptr, [](const QVariant&) -> QObject* {
                              Registry::instance().put(std::make_shared<MainController>());
                              return nullptr;
                          }});
        routes.push_back({"/clerk/login", nullptr, nullptr});
        routes.push_back({"/setting/system-config", nullptr, nullptr});
        routes.push_back({"/goods-sale-statistic", nullptr, nullptr});
        nav = Registry::instance().put(std::make_shared<Navigator>(routes));
        window.resize(1920, 1080);
        // Must be connected before the pushes below, since this handler is the only place that
        // sets page. The window is the context object, so Qt drops the connection when the window
        // is destroyed.
        QObject::connect(nav, &Navigator::pageAdded, &window, [this](QObject* p, const QString&) {
            if (auto* w = qobject_cast<QWidget*>(p)) {
                w->setParent(&window);
                w->setGeometry(window.rect());
                w->show();
                if (auto* s = qobject_cast<SettingPage*>(w))
                    page = s;
            }
        });
        // As the main window's stack does: a page leaving its route is hidden at once.
        QObject::connect(nav, &Navigator::pageRemoved, &window, [](QObject* p) {
            if (auto* w = qobject_cast<QWidget*>(p))
                w->hide();
        });
        window.show();
        // "/main" goes first because it registers the MainController; "/setting" is then pushed on
        // top of it.
        nav->resetTo("/main");
        nav->push("/setting");
    }
    void tapTile(const char* tile) { ::tap(page->tile(tile)); }
    // Gives the content of the dialog opened last, or null when none is open, so a qobject_cast of
    // the result is null in both the "no dialog" and the "wrong dialog" case.
    QWidget* topDialog() { return DialogHost::openDialogs().isEmpty() ? nullptr : DialogHost::openDialogs().last()->content(); }
    std::shared_ptr<FakePlatform> platform;
    Navigator* nav = nullptr;
    QWidget window;
    // Stays null if the push of "/setting" brings no SettingPage.
    SettingPage* page = nullptr;
};
} // namespace

TEST_F(SettingPageTest, TheFourTilesUnderTheSubHeader)
{
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->header()->titleText(), "设置 | 当前版本:3.0.0");
    EXPECT_EQ(page->findChild<QLabel*>("version")->text(), "Kavento v2 Ver3.0.0");
    QStringList titles;
    for (const char* name : {"reset", "manage", "systemConfig", "help"})
        titles << page->tile(name)->findChild<QLabel*>("tileTitle")->text();
    EXPECT_EQ(titles, (QStringList{"重置终端", "店铺管理", "系统配置", "远程协助"}));
    saveScreenshot(&window, "setting_page");

    tapTile("systemConfig");
    EXPECT_EQ(nav->currentRoute(), "/setting/system-config");
    // Returns to the settings page, so the next tile is tapped on the page that is showing.
    nav->back();
    tapTile("manage");
    // The token call fails on the closed port first; the site opens without it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        clock().settle();
        return !platform->opened.isEmpty();
    }, 10000));
    // Exactly one address is expected, and it must be an assertion because the next line indexes
    // the list.
    ASSERT_EQ(platform->opened.size(), 1);
    EXPECT_TRUE(platform->opened[0].endsWith("/manage"));
}

TEST_F(SettingPageTest, ResetAsksThenWipesAndSignsOut)
{
    // Works through the answers in turn: cancel, refused warning, closed authorisation, accepted
    // authorisation. From the second tap on "reset" onwards a single reset dialog stays open, so
    // dlg is reused up to the end.
    auto* ctl = page->controller();
    ASSERT_NE(ctl, nullptr);
    // 取消: nothing cleared
    tapTile("reset");
    auto* dlg = qobject_cast<ResetTerminalDialog*>(topDialog());
    ASSERT_NE(dlg, nullptr);
    saveScreenshot(&window, "setting_reset_dialog");
    tap(dlg->cancelButton());
    // Lets the flow finish before the token is read; otherwise a wipe that wrongly started would
    // not have happened yet and the check would prove nothing.
    clock().settle();
    EXPECT_EQ(PreferenceUtils::instance().getString(PreferencesKey::token), "t0k3n");

    // waiting records: the warning first; refusing it keeps the reset dialog open
    ctl->setPendingCount([] { return 2; });
    tapTile("reset");
    dlg = qobject_cast<ResetTerminalDialog*>(topDialog());
    tap(dlg->confirmButton());
    clock().settle();
    auto* warning = qobject_cast<PublicConfirmDialog*>(topDialog());
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->findChild<QLabel*>("dialogTitle")->text(), "警告");
    EXPECT_EQ(warning->findChild<QLabel*>("message")->text(), SettingController::warningText());
    tap(warning->cancelButton());
    clock().settle();
    // Compares pointers: the same reset dialog must be on top again, not a new one.
    EXPECT_EQ(topDialog(), dlg);
    // accepting it asks for a manager; closing that refuses the reset
    tap(dlg->confirmButton());
    clock().settle();
    tap(qobject_cast<PublicConfirmDialog*>(topDialog())->confirmButton());
    clock().settle();
    auto* auth = qobject_cast<AuthCheckPasswordDialog*>(topDialog());
    ASSERT_NE(auth, nullptr);
    tap(auth->findChild<QToolButton*>("dialogClose"));
    clock().settle();
    EXPECT_EQ(topDialog(), dlg);
    EXPECT_EQ(PreferenceUtils::instance().getString(PreferencesKey::token), "t0k3n");

    // an authoriser the backend accepts lets it reset
    DevBackend* b = DevBackend::shared();
    if (!b)
        GTEST_SKIP() << "stand-in backend not available";
    b->reset();
    b->useInSettings();
    auto& prefs = PreferenceUtils::instance();
    const Json shops = runTask(user_api::getShopList("13800000000", "123456", "till-ui-0003"));
    ASSERT_TRUE(shops.is_object());
    // The bind call gets only the shop id, so the temporary token has to be in the preferences
    // before it runs. Its result then replaces "t0k3n".
    prefs.saveString(PreferencesKey::temporaryToken, QString::fromStdString(shops["token"].get<std::string>()));
    prefs.saveString(PreferencesKey::token, runTask(user_api::bindShopInfoByToken("s1001")).value_or(QString()));
    tap(dlg->confirmButton());
    clock().settle();
    tap(qobject_cast<PublicConfirmDialog*>(topDialog())->confirmButton());
    clock().settle();
    auth = qobject_cast<AuthCheckPasswordDialog*>(topDialog());
    ASSERT_NE(auth, nullptr);
    auth->codeField()->setText("001");
    auth->passwordField()->setText("888888");
    tap(auth->confirmButton());
    // Compares the whole stack, so neither "/main" nor "/setting" may remain beneath the login
    // page.
    ASSERT_TRUE(QTest::qWaitFor([this] { clock().settle(); return nav->stack() == QStringList{"/clerk/login"}; }, 15000));
    EXPECT_TRUE(PreferenceUtils::instance().getString(PreferencesKey::token).isEmpty());
}

TEST_F(SettingPageTest, ExitFromTheHeaderGoesToTheShiftOrEndsAfterTheDevices)
{
    // Both callbacks append here, so the list shows the order as well as the fact of each step.
    QStringList steps;
    HeaderSources src;
    src.stopSerialDevices = [&]() -> QCoro::Task<void> {
        steps << "devices";
        co_return;
    };
    // Notes the exit code instead of ending the test process.
    src.quit = [&](int code) { steps << QString("quit %1").arg(code); };
    auto* main = MainController::find();
    OrderEntity order;
    order.id = "42";
    order.orderNo = "202601010800001234567"; // a counter order with goods has its number
    // Gives the exit flow an order in progress, which the end of the test looks for in the
    // preferences.
    main->state.actionOrder = order;
    PageSubHeader header(main, "交班管理", src, &window);
    HeaderActionRow* row = header.actions();

    // The dialog is read straight after spawn, so exitFlow has to open it before it first
    // suspends.
    spawn(row->exitFlow(), "exit");
    auto* ask = qobject_cast<PublicConfirmDialog*>(topDialog());
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->confirmButton()->text(), "前往交班");
    EXPECT_EQ(ask->cancelButton()->text(), "直接退出");
    tap(ask->confirmButton());
    clock().settle();
    EXPECT_EQ(nav->currentRoute(), "/goods-sale-statistic");
    EXPECT_TRUE(steps.isEmpty());

    // The close mark is a third answer, distinct from the cancel button: cancel means quit at
    // once, while closing the question leaves devices and program alone.
    spawn(row->exitFlow(), "exit");
    tap(topDialog()->findChild<QToolButton*>("dialogClose"));
    clock().settle();
    EXPECT_TRUE(steps.isEmpty());

    spawn(row->exitFlow(), "exit");
    tap(qobject_cast<PublicConfirmDialog*>(topDialog())->cancelButton());
    clock().settle();
    clock().settle();
    // The devices must be stopped before the quit, which carries code 0.
    EXPECT_EQ(steps, (QStringList{"devices", "quit 0"}));
    // the counter order was written before the end
    auto saved = PreferenceUtils::instance().getMap(PreferencesKey::actionOrder);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ((*saved)["id"], "42");
}

TEST_F(SettingPageTest, TheMainHeaderShowsShopClerkAndSwitchesTheTileMode)
{
    auto* main = MainController::find();
    PageHeader header(HeaderSources{}, &window);
    header.show();
    header.raise();
    EXPECT_EQ(header.shopText().trimmed(), "未知店铺");
    ShopInfoEntity shop;
    shop.shopName = "星光便利店";
    main->state.shopInfo = shop;
    EXPECT_EQ(header.shopText().trimmed(), "星光便利店");
    // The fixture's cashier has no name, so nothing stands between the two spaces after the colon.
    EXPECT_EQ(header.clerkText(), "收银员:  | v3.0.0");
    // One tap leads from "odd" to "image", and the glyph goes from 0xE6E8 to 0xE6EF, so the button
    // has to follow the state.
    main->state.goodsShowMode = QString("odd");
    EXPECT_EQ(header.modeGlyph(), 0xE6E8u);
    tap(header.modeButton());
    EXPECT_EQ(main->state.goodsShowMode.get(), "image");
    EXPECT_EQ(header.modeGlyph(), 0xE6EFu);

    // The row works through a pointer to this value, so it is declared first and destroyed after
    // the row. A count of 0 hides the badge; 4 shows it with that number.
    Observable<int> pending{0};
    HeaderSources src;
    src.pendingCount = &pending;
    HeaderActionRow row(main, src, 50, &window);
    EXPECT_FALSE(row.badgeVisible());
    pending = 4;
    EXPECT_TRUE(row.badgeVisible());
    EXPECT_EQ(row.badgeCount(), 4);
}

TEST_F(SettingPageTest, ClosingTheWindowOnTheCashierScreenAsksFirst)
{
    // (the route table's "/main" binding arrives with the cashier screen; here the fixture's
    // navigator stands in, so the application root is checked through its window alone)
    Registry::instance().remove<Navigator>();
    MyApp app("/test");
    app.run(false);
    Registry::instance().put(std::make_shared<MainController>());
    // As start-up registers them: the cashier screen asks its questions through them.
    Registry::instance().put<CashierDialogs>(std::make_shared<CashierDialogsUi>());
    app.navigator()->push("/setting");
    // The close has to be held back: the question is open when close() returns and the window is
    // still visible. Only the confirm below lets it go.
    app.window()->close();
    ASSERT_FALSE(DialogHost::openDialogs().isEmpty());
    EXPECT_TRUE(app.window()->isVisible());
    auto* ask = qobject_cast<PublicConfirmDialog*>(DialogHost::openDialogs().last()->content());
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->findChild<QLabel*>("message")->text(), "您还没有交班确认退出吗？");
    tap(ask->confirmButton());
    clock().settle();
    clock().settle();
    EXPECT_FALSE(app.window()->isVisible());
}
