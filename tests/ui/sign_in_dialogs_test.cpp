/*
 * Checks the sign-in dialogs, the clerk's profile page and the system configuration page, feeding
 * them through preferences and controllers and reading their texts back. Tests that send requests
 * first sign in to the development backend, then compare the calls it recorded with what was
 * typed; the others need no backend. Dialogs are spawned as coroutines that write their result to
 * a local of the test, and waitFor polls until it arrives. Preferences must be saved before the
 * controllers that show them are created.
 */
#include "api/user_api.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_host.h"
#include "components/shared/public_text_field.h"
#include "components/sign_in/auth_check_password_dialog.h"
#include "components/sign_in/clerk_update_password_dialog.h"
#include "components/sign_in/form_text_field.h"
#include "components/sign_in/shop_info_dialog.h"
#include "controller/cashier/main_controller.h"
#include "controller/sign_in/clerk_setting_controller.h"
#include "controller/sign_in/system_config_controller.h"
#include "page/sign_in/clerk_setting_page.h"
#include "page/sign_in/system_config_page.h"
#include "page/startup/route_config.h"
#include "platform_service/install_settings.h"
#include "support/dev_backend.h"
#include "support/test_env.h"
#include "ui/screenshot.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include "utils/utils.h"
#include "ui/tap.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// Offers only a window and helpers; each test saves the preferences and registers the controllers
// it needs.
class SignInDialogsTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        MyThemeData::installFontSubstitutes();
        ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
        window.resize(1920, 1080);
        window.show();
    }
    QWidget* topDialog() const { return DialogHost::openDialogs().isEmpty() ? nullptr : DialogHost::openDialogs().last()->content(); }
    // Polls for up to 15 seconds of real time with the event loop running, so network replies can
    // arrive meanwhile.
    bool waitFor(std::function<bool()> f) { return QTest::qWaitFor(f, 15000); }
    // Opens the manager's authorisation over the window; its answer lands in *answer.
    AuthCheckPasswordDialog* openAuthorisation(std::optional<bool>* answer)
    {
        // The lambda captures nothing on purpose: the closure is a temporary that is gone after
        // this statement, while parameters are copied into the coroutine frame and survive its
        // suspensions. The caller's optional must outlive the dialog.
        spawn([](QWidget* w, std::optional<bool>* out) -> QCoro::Task<void> {
            auto ask = authCheckPasswordDialog(w);
            *out = co_await std::move(ask);
        }(&window, answer));
        return qobject_cast<AuthCheckPasswordDialog*>(topDialog());
    }
    // The demo manager signed in at the restaurant (the dialogs' calls need the token).
    bool signIn(DevBackend* b)
    {
        // The tests compare the number of recorded calls with fixed totals, so the backend is
        // reset before anything is sent.
        b->reset();
        b->useInSettings();
        auto& prefs = PreferenceUtils::instance();
        const Json shops = runTask(user_api::getShopList("13800000000", "123456", "till-ui-0002"));
        if (!shops.is_object())
            return false;
        // Has to be saved before the bind, which is given only the shop id and no token.
        prefs.saveString(PreferencesKey::temporaryToken, QString::fromStdString(shops["token"].get<std::string>()));
        const auto token = runTask(user_api::bindShopInfoByToken("s1001"));
        if (!token)
            return false;
        prefs.saveString(PreferencesKey::token, *token);
        return true;
    }
    QWidget window;
};

TEST_F(SignInDialogsTest, AuthorisationIsTrueOnlyForAnAuthoriserTheBackendAccepts)
{
    REQUIRE_DEV_BACKEND(b);
    ASSERT_TRUE(signIn(b));
    std::optional<bool> answer;
    auto* d = openAuthorisation(&answer);
    ASSERT_NE(d, nullptr);
    saveScreenshot(&window, "auth_check_password_dialog");
    // Captures d by reference, so after d is pointed at the second dialog further down, the same
    // helper fills that one.
    auto fill = [&d](const QString& code, const QString& pw) {
        d->codeField()->setText(code);
        d->passwordField()->setText(pw);
        tap(d->confirmButton());
    };
    // Asks the backend anew each time and counts from the start of the test, so the expected
    // totals run on across both dialogs: 1, 2, then 3.
    auto calls = [b] { return b->get("http-calls?path=/netty/cashier/login/verify-auth-code").size(); };
    // Checked here first: nothing is sent.
    struct {
        const char *code, *pw;
        bool codeError, pwError;
    } local[] = {{"", "888888", true, false}, {"001", "88888", false, true}, {"001", "8888888", false, true}, {"", "", true, true}};
    for (auto k : local) {
        fill(k.code, k.pw);
        // Checking both fields in every round also proves that an old mark is cleared: the first
        // row marks the code, and the second must show it unmarked.
        EXPECT_EQ(d->codeField()->error(), k.codeError) << k.code << "/" << k.pw;
        EXPECT_EQ(d->passwordField()->error(), k.pwError) << k.code << "/" << k.pw;
    }
    EXPECT_EQ(calls(), 0u);
    EXPECT_TRUE(toasts().toasts.isEmpty());
    // Refused: the dialog stays for another try.
    fill("001", "123456");
    // The call is counted when it reaches the backend, which is before the dialog has handled the
    // reply; waiting for the loading sign to go covers that gap.
    ASSERT_TRUE(waitFor([&] { return calls() == 1u && !toasts().loading; }));
    // A little more time, so a dialog that wrongly closed on a refusal would be noticed.
    QTest::qWait(20);
    EXPECT_EQ(topDialog(), d);
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(toasts().toasts.size(), 1);
    // Accepted: it closes by itself with true.
    fill("001", "888888");
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    const Json body = b->get("http-calls?path=/netty/cashier/login/verify-auth-code").back()["body"];
    // Comparing the whole body rules out extra fields, and shows that the password travels as its
    // MD5 digest rather than as typed.
    EXPECT_EQ(body, Json({{"code", "001"}, {"authCode", Utils::md5("888888").toStdString()}}));

    // A refusal followed by the close mark answers false.
    answer.reset();
    d = openAuthorisation(&answer);
    fill("002", "123456");
    ASSERT_TRUE(waitFor([&] { return calls() == 3u && !toasts().loading; }));
    QTest::qWait(20);
    // The refusal alone gives no answer; closing the dialog does, and it must be false rather than
    // an empty optional.
    tap(d->findChild<QToolButton*>("dialogClose"));
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
}

// Guessing a manager's code: after five refusals the dialog sends nothing until the wait is over,
// and the wait grows with every further refusal; the right code then goes through.
TEST_F(SignInDialogsTest, AuthorisationGuessesWaitLongerAfterFiveRefusals)
{
    REQUIRE_DEV_BACKEND(b);
    ASSERT_TRUE(signIn(b));
    std::optional<bool> answer;
    auto* d = openAuthorisation(&answer);
    ASSERT_NE(d, nullptr);
    auto calls = [b] { return b->get("http-calls?path=/netty/cashier/login/verify-auth-code").size(); };
    const QString refused = QStringLiteral("error: 密码错误次数过多，请%1后再试");
    struct Step {
        // Added to the test clock before the tap, so minutes of waiting cost no real time.
        qint64 waitFirstMs;
        // Goes into the password field; the manager's code is "001" in every step.
        const char* code;
        bool sent;         // reached the backend
        QString toast;     // the refusal shown when nothing was sent
    } steps[] = {
        {0, "123456", true, {}}, {0, "123456", true, {}}, {0, "123456", true, {}}, {0, "123456", true, {}}, {0, "123456", true, {}},
        {0, "888888", false, refused.arg("30秒")},
        {30000, "123456", true, {}},
        {0, "888888", false, refused.arg("1分钟")},
        {60000, "888888", true, {}},
    };
    size_t sent = 0;
    int n = 0;
    // Five refusals start a 30-second wait, so step 6 is held back although its password is right.
    // Step 7 is sent after 30000 ms and refused, which raises the wait to a minute and holds back
    // step 8. Step 9, 60000 ms later, is accepted, making seven calls in nine steps.
    for (const Step& k : steps) {
        SCOPED_TRACE(++n);
        // Moves on by just the wait the last toast named, so sending must be possible as soon as
        // that time is up.
        clock().advance(k.waitFirstMs);
        // Emptied for each step, because the checks below take any toast as belonging to the
        // current try.
        toasts().toasts.clear();
        d->codeField()->setText("001");
        d->passwordField()->setText(QString::fromUtf8(k.code));
        tap(d->confirmButton());
        if (k.sent) {
            ++sent;
            // A refusal shows itself by a toast and an acceptance by the answer, so either one
            // ends the wait.
            ASSERT_TRUE(waitFor([&] { return calls() == sent && !toasts().loading && (answer.has_value() || !toasts().toasts.isEmpty()); }));
        } else {
            // Leaves time for a request sent by mistake to reach the backend before the count is
            // compared.
            QTest::qWait(20);
            EXPECT_EQ(calls(), sent);
            EXPECT_EQ(toasts().toasts, QStringList{k.toast});
            if (n == 6)
                saveScreenshot(&window, "auth_check_password_wait");
        }
    }
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
}

TEST_F(SignInDialogsTest, PasswordDialogChecksBothFieldsAndClosesAfterTheChange)
{
    // The length is checked before equality: "123456" with "12345" reports the short second field,
    // not the mismatch. A mismatch is reported on the second field alone.
    struct {
        const char *pw, *again, *first, *second;
    } cases[] = {
        {"12345", "12345", "请输入最少6位", "请输入最少6位"},
        {"123456", "123457", "", "密码输入不一致"},
        {"123456", "12345", "", "请输入最少6位"},
        {"123456", "123456", "", ""},
    };
    for (auto k : cases) {
        const auto [a, b] = ClerkUpdatePasswordDialog::messages(k.pw, k.again);
        EXPECT_EQ(a, k.first) << k.pw << "/" << k.again;
        EXPECT_EQ(b, k.second) << k.pw << "/" << k.again;
    }

    QStringList given;
    bool closed = false;
    // The callback writes to given by reference, so given has to outlive the dialog.
    ClerkUpdatePasswordDialog::OnConfirm onConfirm = [&given](QString pw) -> QCoro::Task<bool> {
        given << pw;
        co_return false; // a failed change closes the dialog too
    };
    // Window, callback and flag are passed as parameters because the closure itself does not live
    // as long as the coroutine. The flag is set only once the dialog has finished.
    spawn([](QWidget* w, ClerkUpdatePasswordDialog::OnConfirm f, bool* closed) -> QCoro::Task<void> {
        auto d = clerkUpdatePasswordDialog(w, f);
        co_await std::move(d);
        *closed = true;
    }(&window, onConfirm, &closed));
    auto* d = qobject_cast<ClerkUpdatePasswordDialog*>(topDialog());
    ASSERT_NE(d, nullptr);
    d->passwordField()->setText("abc12");
    d->againField()->setText("abc12");
    tap(d->confirmButton());
    // The two entries match but have five characters, so both fields complain, the callback is not
    // run and the dialog stays open for the second try.
    EXPECT_EQ(d->passwordField()->errorText(), "请输入最少6位");
    EXPECT_EQ(d->againField()->errorText(), "请输入最少6位");
    saveScreenshot(&window, "clerk_update_password_dialog");
    EXPECT_TRUE(given.isEmpty());
    d->passwordField()->setText("abc123");
    d->againField()->setText("abc123");
    tap(d->confirmButton());
    ASSERT_TRUE(waitFor([&] { return closed; }));
    // One call with the text as typed: the dialog leaves hashing to whoever handles the callback.
    EXPECT_EQ(given, QStringList{"abc123"});
}

TEST_F(SignInDialogsTest, ProfilePageChangesThePasswordOfTheSignedInClerk)
{
    REQUIRE_DEV_BACKEND(b);
    ASSERT_TRUE(signIn(b));
    auto& prefs = PreferenceUtils::instance();
    // Saved ahead of the two controllers registered below, so that the page has the clerk's data
    // when it is built.
    prefs.saveMap(PreferencesKey::cashConfig, Json{{"decimalsDigits", 2}});
    PreferenceUtils::instance().saveMap(PreferencesKey::terminal, Json{{"id", "t1"}, {"name", "POS-1"}});
    prefs.saveMap(PreferencesKey::cashierInfo, Json{{"id", "c1001"}, {"maxDiscountAmount", 50.0},
                                                    {"employeeSnap", {{"name", "王晓明"}, {"code", "001"}, {"telephone", "13800000000"}}}});
    Registry::instance().put(std::make_shared<MainController>());
    Registry::instance().put(std::make_shared<ClerkSettingController>());
    ClerkSettingPage page(&window);
    page.resize(1920, 1080);
    page.show();
    EXPECT_EQ(page.lineText("手机："), "13800000000");
    EXPECT_EQ(page.lineText("姓名："), "王晓明");
    EXPECT_EQ(page.lineText("编号："), "001");
    // The amount 50.0 is written with the two decimals set in decimalsDigits.
    EXPECT_EQ(page.lineText("最大优惠金额："), "50.00");
    saveScreenshot(&page, "clerk_setting");
    spawn(page.updatePassword());
    auto* d = qobject_cast<ClerkUpdatePasswordDialog*>(topDialog());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->passwordField()->text().isEmpty());
    d->passwordField()->setText("654321");
    d->againField()->setText("654321");
    tap(d->confirmButton());
    // The dialog closes after the change has been handled, so the toast and the recorded call can
    // be checked right after this.
    ASSERT_TRUE(waitFor([this] { return DialogHost::openDialogs().isEmpty(); }));
    EXPECT_TRUE(toasts().toasts.contains("success: 修改密码成功"));
    // The last part of the path is the id of the signed-in clerk, so this also proves whose
    // password was changed.
    const Json call = b->get("http-calls?path=/netty/cashier/login/c1001").back();
    EXPECT_EQ(call["method"], "PATCH");
    EXPECT_EQ(call["body"]["password"], Utils::md5("654321").toStdString());
}

TEST_F(SignInDialogsTest, ShopInformationShowsTheAgentOrTheHotline)
{
    // Works on a copy of the current settings and changes only the hotline, so the shared original
    // stays as it was.
    auto settings = std::make_shared<InstallSettings>(InstallSettings::current());
    settings->serviceHotline = QStringLiteral("400-000-0000");
    Registry::instance().put(settings);
    auto& prefs = PreferenceUtils::instance();
    prefs.saveMap(PreferencesKey::cashConfig, Json{{"decimalsDigits", 2}});
    prefs.saveMap(PreferencesKey::storeInfo, Json{{"id", "s1001"}, {"shopName", "青禾小馆(滨江店)"}, {"proxyInfo", {{"proxyName", "滨江服务商"}, {"connectTelephone", "0571-00000000"}}}});
    prefs.saveMap(PreferencesKey::cashierInfo, Json{{"id", "c1001"}, {"employeeSnap", {{"name", "王晓明"}, {"telephone", "13800000000"}}}});
    prefs.saveMap(PreferencesKey::terminal, Json{{"id", "2b1f0e"}, {"name", "POS-1"}});
    auto* main = Registry::instance().put(std::make_shared<MainController>());
    // Not awaited: the dialog has to be open by the time the call returns.
    shopInfoDialog(&window);
    auto* d = qobject_cast<ShopInfoDialog*>(topDialog());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->value("店铺名称:"), "青禾小馆(滨江店)");
    EXPECT_EQ(d->value("用户名:"), "王晓明");
    EXPECT_EQ(d->value("手机:"), "13800000000");
    EXPECT_EQ(d->value("商户服务:"), "滨江服务商");
    EXPECT_EQ(d->value("联系电话:"), "0571-00000000");
    // The device number is the terminal's id, not its name "POS-1".
    EXPECT_EQ(d->value("设备编号:"), "2b1f0e");
    saveScreenshot(&window, "shop_info_dialog");
    tap(d->okButton());
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());

    // No agent, no clerk's person: empty lines, and the hotline.
    main->state.shopInfo = ShopInfoEntity::fromJson(Json{{"id", "s1001"}, {"shopName", "店"}});
    main->state.cashierInfo = CashierInfoEntity::fromJson(Json{{"id", "c1001"}});
    shopInfoDialog(&window);
    d = qobject_cast<ShopInfoDialog*>(topDialog());
    EXPECT_EQ(d->value("商户服务:"), "");
    EXPECT_EQ(d->value("联系电话:"), "400-000-0000");
    EXPECT_EQ(d->value("用户名:"), "");
    EXPECT_EQ(d->value("手机:"), "");
    tap(d->findChild<QToolButton*>("dialogClose"));
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());
}

TEST_F(SignInDialogsTest, CashSettingsShowWhatTheBackOfficeSet)
{
    // Row by row: all values set; a lock time of -1 and voice value 2, which both read as off,
    // with a missing amount shown as ￥0.000; then missing lock and voice values, also off, and
    // 12.5 rounded to $13 at zero decimals. A value with no chip of its own, such as three
    // decimals or "$", leaves its group with nothing selected, while a missing currency selects ￥.
    struct {
        Json config;
        QStringList currency, digits;
        const char *lock, *voice, *prepare;
    } cases[] = {
        {{{"decimalsDigits", 2}, {"autoLockScreen", 5}, {"voiceNotification", 1}, {"prepareAmount", 200.0}}, {"￥"}, {"0.00"}, "开启", "开启", "￥200.00"},
        {{{"decimalsDigits", 3}, {"autoLockScreen", -1}, {"voiceNotification", 2}}, {"￥"}, {}, "关闭", "关闭", "￥0.000"},
        {{{"decimalsDigits", 0}, {"currency", "$"}, {"prepareAmount", 12.5}}, {}, {"0"}, "关闭", "关闭", "$13"},
    };
    int n = 0;
    PreferenceUtils::instance().saveMap(PreferencesKey::terminal, Json{{"id", "t1"}, {"name", "POS-1"}});
    PreferenceUtils::instance().saveMap(PreferencesKey::cashierInfo, Json{{"id", "c1"}});
    for (const auto& k : cases) {
        PreferenceUtils::instance().saveMap(PreferencesKey::cashConfig, k.config);
        // The configuration is saved first and both controllers are registered anew in every
        // round, so no round shows values left from the one before.
        Registry::instance().remove<SystemConfigController>();
        Registry::instance().put(std::make_shared<MainController>());
        Registry::instance().put(std::make_shared<SystemConfigController>());
        SystemConfigPage page(&window);
        page.resize(1920, 1080);
        page.show();
        EXPECT_EQ(page.selectedChips("货币符号"), k.currency) << n;
        EXPECT_EQ(page.selectedChips("保留小数位"), k.digits) << n;
        EXPECT_EQ(page.toggleText("自动锁屏"), k.lock) << n;
        EXPECT_EQ(page.toggleText("语音通知"), k.voice) << n;
        EXPECT_EQ(page.prepareAmountText(), k.prepare) << n;
        EXPECT_TRUE(page.uploadButton()->text().startsWith("上传日志(")) << n;
        if (n == 0) {
            // Called by hand, after which the size in the button's brackets must end in KB. One
            // round is enough, as this does not depend on the configuration.
            page.controller()->onReady();
            EXPECT_TRUE(page.uploadButton()->text().endsWith("KB)"));
            saveScreenshot(&page, "system_config");
        }
        ++n;
    }
}
} // namespace
