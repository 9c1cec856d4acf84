/*
 * Takes the settings screen through a terminal reset and the start of remote help. A script of the
 * clerk's answers stands in for the dialogs, so a reset can be followed through its steps: the
 * reset dialog, a warning when records still wait for upload, then the authorisation. Whether it
 * wiped is read from the stored token and the navigation stack. Remote help runs on a platform
 * that only notes what it is asked to start.
 */
#include "common/navigator.h"
#include "common/registry.h"
#include "controller/cashier/main_controller.h"
#include "controller/sign_in/setting_controller.h"
#include "platform_service/install_settings.h"
#include "platform_service/platform_service.h"
#include "support/test_env.h"
#include "utils/preference_utils.h"
#include <QFile>

namespace {
// Both overrides note the request and report success without opening or starting anything; the
// program's arguments are not kept.
struct FakePlatform : LinuxPlatformService {
    QStringList started, opened;
    bool openUrl(const QString& url) override
    {
        opened << url;
        return true;
    }
    bool startDetached(const QString& program, const QStringList&) override
    {
        started << program;
        return true;
    }
};

class SettingControllerTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        nav = Registry::instance().put(std::make_shared<Navigator>(std::vector<RouteEntry>{
            {"/main", nullptr, nullptr}, {"/setting", nullptr, nullptr}, {"/clerk/login", nullptr, nullptr}}));
        // This stack, /main under /setting, is what a reset that clears nothing must leave as it
        // was.
        nav->resetTo("/main");
        nav->push("/setting");
        PreferenceUtils::instance().saveString(PreferencesKey::token, "t0k3n");
        // What a signed-in till holds, so that the cashier controller loads.
        PreferenceUtils::instance().saveMap(PreferencesKey::terminal, Json{{"id", "t1"}, {"name", "POS-1"}});
        PreferenceUtils::instance().saveMap(PreferencesKey::cashierInfo, Json{{"id", "c1"}});
        PreferenceUtils::instance().saveMap(PreferencesKey::cashConfig, Json{{"decimalsDigits", 2}});
        ctl = Registry::instance().put(std::make_shared<SettingController>());
    }
    // The clerk's answers: each dialog step is scripted.
    struct Script {
        std::vector<bool> resetConfirms; // each press of the reset dialog: true "确认", false "取消"
        std::optional<bool> warning;     // the warning's answer
        bool authorised = true;
        int warnings = 0, authorisations = 0;
        bool dialogClosedConfirmed = false;
        int confirmPresses = 0;
    };
    // The prompts hold a reference to the script, so it must outlive the reset that uses them.
    // Each case installs its own, which starts the counters at zero.
    void install(Script& s)
    {
        SettingController::Prompts p;
        p.resetDialog = [&s](std::function<QCoro::Task<bool>()> onConfirm) -> QCoro::Task<bool> {
            // Plays one press after another, as the dialog stays open when onConfirm gives false.
            // With {true, false} the clerk confirms, the warning is not accepted, and the second
            // press cancels.
            for (bool press : s.resetConfirms) {
                if (!press)
                    co_return false;
                ++s.confirmPresses;
                if (co_await onConfirm()) {
                    s.dialogClosedConfirmed = true;
                    co_return true;
                }
            }
            co_return false; // the clerk gives up and closes it
        };
        // An empty answer means the warning was closed without a choice, and must count as a
        // refusal.
        p.confirm = [&s](QString title, QString message) -> QCoro::Task<std::optional<bool>> {
            ++s.warnings;
            EXPECT_EQ(title, "警告");
            EXPECT_EQ(message, "有剩余待同步数据未上传完成，确认要清除所有数据吗？");
            co_return s.warning;
        };
        p.authorise = [&s]() -> QCoro::Task<bool> {
            ++s.authorisations;
            co_return s.authorised;
        };
        ctl->setPrompts(p);
    }
    // Judges by the token alone, so a token has to be stored before each reset or the answer is
    // true from the start.
    bool wiped() { return PreferenceUtils::instance().getString(PreferencesKey::token).isEmpty(); }
    Navigator* nav = nullptr;
    SettingController* ctl = nullptr;
};
} // namespace

TEST_F(SettingControllerTest, AResetAsksWarnsAndAuthorisesBeforeItWipes)
{
    struct Case {
        const char* what;
        int pending;
        std::vector<bool> presses;
        std::optional<bool> warning;
        bool authorised;
        int warnings, authorisations;
        bool wipes;
    };
    const std::vector<Case> cases = {
        {"取消 clears nothing", 0, {false}, std::nullopt, true, 0, 0, false},
        {"no waiting records: no warning, then authorisation", 0, {true}, std::nullopt, true, 0, 1, true},
        {"the authoriser refuses: nothing is cleared", 0, {true}, std::nullopt, false, 0, 1, false},
        {"waiting records, warning refused: the dialog stays, nothing cleared", 2, {true, false}, false, true, 1, 0, false},
        {"waiting records, warning closed: the same", 1, {true, false}, std::nullopt, true, 1, 0, false},
        {"waiting records, warning accepted, authorised", 1, {true}, true, true, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that wipes takes the token and leaves the sign-in page showing. Both are put
        // back, or the next case, where the authoriser refuses, would look wiped before it began.
        PreferenceUtils::instance().saveString(PreferencesKey::token, "t0k3n");
        if (nav->currentRoute() != "/setting") {
            nav->resetTo("/main");
            nav->push("/setting");
        }
        Script s;
        s.resetConfirms = c.presses;
        s.warning = c.warning;
        s.authorised = c.authorised;
        install(s);
        // The count decides about the warning: 0 goes straight to the authorisation, 1 or 2 must
        // ask first.
        ctl->setPendingCount([&c] { return c.pending; });
        runTask(ctl->resetTerminal());
        EXPECT_EQ(s.warnings, c.warnings);
        EXPECT_EQ(s.authorisations, c.authorisations);
        EXPECT_EQ(wiped(), c.wipes);
        // After a wipe the sign-in page stands alone, with no page under it to go back to.
        EXPECT_EQ(nav->stack(), c.wipes ? QStringList{"/clerk/login"} : (QStringList{"/main", "/setting"}));
    }
}

TEST_F(SettingControllerTest, AConfirmedResetSignsOutThroughTheCashierController)
{
    auto* main = Registry::instance().put(std::make_shared<MainController>());
    Script s;
    // No pending count and no warning answer are scripted: the reset has to get through without a
    // warning, since an unanswered one would stop it.
    s.resetConfirms = {true};
    install(s);
    runTask(ctl->resetTerminal());
    EXPECT_TRUE(wiped());
    EXPECT_EQ(nav->stack(), QStringList{"/clerk/login"});
    EXPECT_EQ(toasts().dismissed > 0, true);
    Q_UNUSED(main);
}

TEST_F(SettingControllerTest, RemoteHelpStartsTheClientWhenItIsThere)
{
    auto platform = std::make_shared<FakePlatform>();
    Registry::instance().put<PlatformService>(platform);
    // Points into the test's own data directory, where no such file exists yet, so the first call
    // meets a missing client.
    Registry::instance().find<InstallSettings>()->remoteHelpPath = dataDir() + "/remote-help";
    runTask(ctl->help());
    EXPECT_TRUE(platform->started.isEmpty()); // missing: nothing happens, nothing is shown
    EXPECT_TRUE(toasts().toasts.isEmpty());
    EXPECT_FALSE(toasts().loading);

    // The file is made at the path the controller itself gives, so the second call differs from
    // the first only in that the client is there.
    QFile f(SettingController::helpClientPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // The owner may execute it, as with a real client, though the fake platform never runs it.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    runTask(ctl->help());
    ASSERT_EQ(platform->started.size(), 1);
    EXPECT_TRUE(platform->started[0].endsWith("remote-help"));
    EXPECT_FALSE(toasts().loading);
}
