// The first start of the till as a user meets it: the sign-in page, the shop list, the terminal
// binding and on to the data sync, against the stand-in backend; then a wrong password, and the
// off-line sign-in with the backend gone.
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_host.h"
#include "components/sign_in/form_text_field.h"
#include "components/startup/app_update_dialog.h"
#include "controller/sign_in/clerk_login_controller.h"
#include "controller/sign_in/init_terminal_controller.h"
#include "page/sign_in/clerk_login_page.h"
#include "page/sign_in/init_terminal_page.h"
#include "page/startup/app_startup.h"
#include "page/startup/route_config.h"
#include "platform_service/install_settings.h"
#include "platform_service/platform_service.h"
#include "service/keyboard_service.h"
#include "support/dev_backend.h"
#include "support/test_env.h"
#include "ui/tap.h"
#include "ui/screenshot.h"
#include "utils/password_hash.h"
#include "utils/preference_utils.h"
#include "utils/startup_route.h"
#include "utils/utils.h"
#include "ui/tap.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QCompleter>
#include <QTest>
#include <QToolButton>

namespace {
struct FixedIdPlatform : LinuxPlatformService {
    DeviceInfo deviceInfo() override { return {QStringLiteral("till-ui-0001"), QStringLiteral("未知"), QStringLiteral("test"), QStringLiteral("Linux")}; }
    std::optional<bool> networkReachable() override { return true; }
};

class SignInFlowTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        MyThemeData::installFontSubstitutes();
        ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
        Registry::instance().put<PlatformService>(std::make_shared<FixedIdPlatform>());
        auto k = std::make_shared<KeyboardService>();
        k->init();
        AppStartup::installKeyboardProbes(*k);
        Registry::instance().put(k);
        auto routes = RouteConfig::getPages();
        std::erase_if(routes, [](const RouteEntry& r) { return r.name == "/data-sync"; }); // the road ends here
        routes.push_back({"/data-sync", nullptr, nullptr});
        nav = Registry::instance().put(std::make_shared<Navigator>(routes));
        window.resize(1920, 1080);
        QObject::connect(nav, &Navigator::pageAdded, &window, [this](QObject* p, const QString& name) {
            if (auto* w = qobject_cast<QWidget*>(p)) {
                w->setObjectName(name); // as the main window names its pages
                w->setParent(&window);
                w->setGeometry(window.rect());
                w->show();
                w->raise();
            }
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    template <class P> P* page() const { return qobject_cast<P*>(nav->currentPage()); }
    bool waitFor(std::function<bool()> f) { return QTest::qWaitFor(f, 15000); }
    void type(FormTextField* f, const QString& text)
    {
        f->lineEdit()->setFocus();
        f->lineEdit()->selectAll();
        QTest::keyClick(f->lineEdit(), Qt::Key_Backspace);
        // QTest types ASCII only; other text arrives as an input method would hand it over.
        bool ascii = true;
        for (QChar ch : text)
            ascii = ascii && ch.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(f->lineEdit(), text);
        else
            f->lineEdit()->insert(text);
    }
    // Enter as the keyboard gives it: to the window, which hands it to the focused field.
    void pressEnter() { QTest::keyClick(window.windowHandle(), Qt::Key_Return); }
    static PreferenceUtils& prefs() { return PreferenceUtils::instance(); }
    // The sign-in page from the start route, the demo account signed in: its shop list shown
    // (null when it did not show).
    ClerkLoginPage* demoShopList()
    {
        nav->resetTo(StartupRoute::choose(prefs()));
        auto* login = page<ClerkLoginPage>();
        if (!login)
            return nullptr;
        type(login->accountField(), "13800000000");
        type(login->passwordField(), "123456");
        pressEnter();
        return waitFor([login] { return login->shopListShown(); }) ? login : nullptr;
    }

    Navigator* nav = nullptr;
    QWidget window;
};

TEST_F(SignInFlowTest, FirstStartSignsInBindsThisPcAndGoesOnToTheDataSync)
{
    REQUIRE_DEV_BACKEND(b);
    b->reset();
    b->useInSettings();

    nav->resetTo(StartupRoute::choose(prefs()));
    auto* login = page<ClerkLoginPage>();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(nav->currentRoute(), "/clerk/login");
    saveScreenshot(&window, "clerk_login");
    EXPECT_FALSE(login->findChild<QPushButton*>("modeOffline")->isVisible()); // no kept token yet

    // A wrong password.
    type(login->accountField(), "13800000000");
    type(login->passwordField(), "000000");
    pressEnter();
    ASSERT_TRUE(waitFor([this] { return toasts().toasts.contains("error: 帐号或密码错误"); })) << toasts().toasts.join('|').toStdString();
    EXPECT_FALSE(login->shopListShown());

    // The demo account: the shop list.
    type(login->passwordField(), "123456");
    pressEnter();
    ASSERT_TRUE(waitFor([login] { return login->shopListShown(); }));
    const QList<QWidget*> cards = login->shopCards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->findChild<QLabel*>("shopName")->text(), "青禾小馆(滨江店)");
    EXPECT_EQ(cards[1]->findChild<QLabel*>("shopName")->text(), "邻里鲜生活超市");
    QTest::qWait(50);
    saveScreenshot(&window, "clerk_login_shops");
    ASSERT_TRUE(tap(cards[0]));

    // The binding page, with this PC's name typed in.
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/init-terminal"; })) << toasts().toasts.join('|').toStdString();
    auto* bind = page<InitTerminalPage>();
    ASSERT_NE(bind, nullptr);
    EXPECT_EQ(bind->findChild<QLabel*>("bindTitle")->text(), "绑定终端");
    EXPECT_EQ(bind->shopLine()->text(), "本设备已绑定到商家【青禾小馆(滨江店)】");
    EXPECT_LT(bind->findChild<QLabel*>("bindTitle")->geometry().bottom(), bind->shopLine()->geometry().top()) << "the title is a line of its own";
    EXPECT_EQ(bind->nameField()->text(), "POS-1");
    ASSERT_TRUE(tap(bind->bgTabs()[2]));
    type(bind->nameField(), "前台收银A");
    saveScreenshot(&window, "init_terminal");
    pressEnter();
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/data-sync"; })) << toasts().toasts.join('|').toStdString();
    EXPECT_EQ(nav->depth(), 1);
    const Json terminal = *prefs().getMap(PreferencesKey::terminal);
    EXPECT_EQ(terminal["name"], "前台收银A");
    EXPECT_EQ(terminal["id"], Utils::md5("till-ui-0001").toStdString());
    EXPECT_EQ(prefs().getString(PreferencesKey::bg), "assets/images/bg3.jpg");
    EXPECT_EQ(StartupRoute::choose(prefs()), "/data-sync");

    // The shift ends (its hand-over keeps the token), the backend goes away: the last clerk signs
    // in off line.
    prefs().saveString(PreferencesKey::copyToken, prefs().getString(PreferencesKey::token));
    prefs().removeKey(PreferencesKey::token);
    auto settings = std::make_shared<InstallSettings>(InstallSettings::current());
    settings->backendUrl = QStringLiteral("http://127.0.0.1:9/web-netty");
    Registry::instance().put(settings);
    nav->resetTo(StartupRoute::choose(prefs()));
    login = page<ClerkLoginPage>();
    ASSERT_NE(login, nullptr);
    auto* toOffline = login->findChild<QPushButton*>("modeOffline");
    ASSERT_TRUE(waitFor([toOffline] { return toOffline->isVisible(); }));
    tap(toOffline);
    EXPECT_TRUE(login->findChild<QPushButton*>("offlineLoginButton")->isVisible());
    EXPECT_FALSE(login->findChild<QPushButton*>("loginButton")->isVisible());
    EXPECT_TRUE(login->findChild<QPushButton*>("modeOnline")->isVisible());
    type(login->accountField(), "13800000000");
    type(login->passwordField(), "123456");
    saveScreenshot(&window, "clerk_login_offline");
    tap(login->findChild<QPushButton*>("offlineLoginButton"));
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/data-sync"; })) << toasts().toasts.join('|').toStdString();
    EXPECT_EQ(prefs().getString(PreferencesKey::token), prefs().getString(PreferencesKey::copyToken));
    EXPECT_TRUE(PasswordHash::verify("123456", prefs().getString(PreferencesKey::loginPassword)));
}

// The binding card at the left at both screen sizes: its column stands whole without scrolling,
// and every picture tab shows whole from top to underline (the row scrolls only sideways).
TEST_F(SignInFlowTest, TheBindingCardStandsWholeAtBothSizes)
{
    REQUIRE_DEV_BACKEND(b);
    b->reset();
    b->useInSettings();
    for (QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ScreenScale::current().setScreenSize(QSizeF(size));
        window.resize(size);
        auto* login = demoShopList();
        ASSERT_NE(login, nullptr);
        QTest::qWait(50); // the list's slide
        ASSERT_TRUE(tap(login->shopCards()[1]));
        ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/init-terminal"; })) << toasts().toasts.join('|').toStdString();
        auto* bind = page<InitTerminalPage>();
        ASSERT_NE(bind, nullptr);
        QCoreApplication::processEvents();
        auto* card = bind->findChild<QWidget*>("bindCard");
        EXPECT_LT(card->geometry().center().x(), bind->width() / 2) << "the card stands at the left";
        auto* column = qobject_cast<QScrollArea*>(bind->findChild<QWidget*>("bindBody")->parentWidget()->parentWidget());
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->verticalScrollBar()->maximum(), 0) << "the column scrolls";
        auto* row = bind->findChild<QScrollArea*>("bgTabsScroll");
        for (QWidget* tab : bind->bgTabs()) {
            const QRect inRow(tab->mapTo(row->viewport(), QPoint()), tab->size());
            EXPECT_GE(inRow.top(), 0) << tab->objectName().toStdString();
            EXPECT_LE(inRow.bottom(), row->viewport()->rect().bottom()) << tab->objectName().toStdString() << " cut at its foot";
        }
        ASSERT_TRUE(tap(bind->bgTabs()[0]));
        EXPECT_TRUE(tappable(bind->findChild<QPushButton*>("confirm")));
        saveScreenshot(&window, QStringLiteral("init_terminal_%1").arg(size.width()));
        ASSERT_TRUE(tap(bind->findChild<QPushButton*>("cancel")));
        ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/clerk/login"; }));
    }
}

// The version under the brand never takes the focus (a sign-out handed it the focus and its
// focus frame stayed as a faint box round "Ver 3.0.0"), yet a tap still checks for an update.
TEST_F(SignInFlowTest, TheVersionNeverHoldsTheFocus)
{
    REQUIRE_DEV_BACKEND(b);
    b->reset();
    b->useInSettings();
    nav->resetTo(StartupRoute::choose(prefs()));
    auto* login = page<ClerkLoginPage>();
    ASSERT_NE(login, nullptr);
    auto* version = login->findChild<QPushButton*>("version");
    ASSERT_NE(version, nullptr);
    // However the focus moves on (a page leaving hands it to the next control in the chain).
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(login->window(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_FALSE(version->hasFocus()) << "step " << i;
    }
    ASSERT_TRUE(tap(version));
    ASSERT_TRUE(waitFor([b] { return b->get("http-calls?path=/netty/app-version/get-last-version").size() == 1u; }));
    EXPECT_FALSE(version->hasFocus());
    saveScreenshot(&window, "clerk_login_version");
}

// The version check of the sign-in page: a newer version the backend offers opens the update
// dialog with its number and notes (and is kept for later); none offered opens nothing.
TEST_F(SignInFlowTest, TheVersionCheckOffersANewerVersionInTheUpdateDialog)
{
    REQUIRE_DEV_BACKEND(b);
    b->reset();
    b->useInSettings();
    auto* login = demoShopList();
    ASSERT_NE(login, nullptr);
    auto* check = login->findChild<QPushButton*>("version");
    ASSERT_NE(check, nullptr);
    auto calls = [b] { return b->get("http-calls?path=/netty/app-version/get-last-version").size(); };
    auto updateDialog = [] {
        const auto open = DialogHost::openDialogs();
        return open.isEmpty() ? nullptr : qobject_cast<AppUpdateDialog*>(open.last()->content());
    };

    tap(check);
    ASSERT_TRUE(waitFor([&] { return calls() == 1u; }));
    QTest::qWait(100);
    EXPECT_EQ(updateDialog(), nullptr);

    b->post("app-update", Json{{"version", "3.0.1"}, {"content", "修复了交班打印的问题"}});
    tap(check);
    ASSERT_TRUE(waitFor([&] { return updateDialog() != nullptr; })) << toasts().toasts.join('|').toStdString();
    AppUpdateDialog* d = updateDialog();
    EXPECT_EQ(d->findChild<QLabel*>("version")->text(), "待更新版本号：3.0.1");
    EXPECT_EQ(d->findChild<QLabel*>("notes")->text(), "修复了交班打印的问题");
    EXPECT_EQ(prefs().getMap(PreferencesKey::updateVersion)->value("version", ""), "3.0.1");
    saveScreenshot(&window, "clerk_login_update_offer");
}

TEST_F(SignInFlowTest, TheFormShowsItsMessagesAndTheEyeUnmasksThePassword)
{
    nav->resetTo("/clerk/login");
    auto* login = page<ClerkLoginPage>();
    ASSERT_NE(login, nullptr);
    tap(login->findChild<QPushButton*>("loginButton"));
    EXPECT_EQ(login->accountField()->errorText(), "帐号格式错误");
    EXPECT_EQ(login->passwordField()->errorText(), "密码格式错误");
    saveScreenshot(&window, "clerk_login_errors");
    // The form's side of the page is white whatever the window's own colour.
    EXPECT_EQ(window.grab().toImage().pixelColor(window.width() - 40, window.height() - 40), QColor(Qt::white));
    EXPECT_EQ(login->passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
    tap(login->findChild<QToolButton*>("eye"));
    EXPECT_EQ(login->passwordField()->lineEdit()->echoMode(), QLineEdit::Normal);
    tap(login->findChild<QPushButton*>("forget"));
    EXPECT_EQ(toasts().toasts, QStringList{"info: 请联系管理员"});
    tap(login->findChild<QPushButton*>("register"));
    EXPECT_EQ(nav->currentRoute(), "/regedit");
    saveScreenshot(&window, "regedit");
    // Enter under the sign-up page does not run the sign-in page's check.
    login->accountField()->setErrorText(QString());
    pressEnter();
    EXPECT_TRUE(login->accountField()->errorText().isEmpty());
}

TEST_F(SignInFlowTest, SuggestionsOfStoredAccountsFillTheField)
{
    prefs().saveMap(PreferencesKey::cashierList, Json{{"13800000000", Json::object()}, {"13800000001", Json::object()}});
    nav->resetTo("/clerk/login");
    auto* login = page<ClerkLoginPage>();
    type(login->accountField(), "1380000000");
    QCompleter* c = login->accountCompleter();
    ASSERT_EQ(c->model()->rowCount(), 2);
    EXPECT_EQ(c->model()->index(1, 0).data().toString(), "13800000001");
    Q_EMIT c->activated(QStringLiteral("13800000001"));
    EXPECT_EQ(login->accountField()->text(), "13800000001");
    EXPECT_EQ(login->controller()->accountController.get(), "13800000001");
}
} // namespace
