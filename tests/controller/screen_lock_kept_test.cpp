// A lock outlives the program: the cashier screen started again on the same files (the till
// stopped and started) opens locked, whether the idle timer or the drawer locked it, until the
// signed-in clerk's password opens it. A sign-out ends the lock, and so does the next sign-in
// (the last one ended by the backend while the till was locked).
#include "controller/cashier_test_env.h"
#include "controller/sign_in_test_env.h"

namespace {
class ScreenLockKeptTest : public CashierTestEnv {
protected:
    // The cashier screen gone, as with a till stopped, and started again on what is on file.
    MainController& restart()
    {
        Registry::instance().remove<MainController>();
        Registry::instance().remove<PreferenceUtils>(); // read again from its file, as a new run does
        dialogs->calls.clear();
        return start();
    }
    bool lockDialogOpened() const { return dialogs->calls.contains(QStringLiteral("lockScreenDialog")); }
};

class ScreenLockSignInTest : public SignInTestEnv {};
} // namespace

TEST_F(ScreenLockKeptTest, ALockedTillStartsLockedUntilTheClerksPasswordOpensIt)
{
    PreferenceUtils::instance().saveMap(PreferencesKey::cashConfig, Json::parse(R"({"autoLockScreen":60})"));
    struct Way {
        const char* name;
        std::function<void(MainController&)> lock;
    };
    const Way ways[] = {
        {"the idle timer", [this](MainController& c) {
             c.autoLockScreen();
             clock().advance(60'001);
         }},
        {"the drawer", [](MainController& c) { runTask(c.lockScreen()); }},
    };
    MainController* c = &start();
    EXPECT_FALSE(lockDialogOpened()) << "a till never locked starts unlocked";
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.lock(*c);
        ASSERT_TRUE(c->isLock());
        c = &restart();
        EXPECT_TRUE(lockDialogOpened()) << dialogs->calls.join('|').toStdString();
        EXPECT_TRUE(c->isLock());
        EXPECT_FALSE(c->unlock(QStringLiteral("000000")));
        c = &restart(); // a wrong password opens nothing, also after another restart
        EXPECT_TRUE(c->isLock());
        EXPECT_TRUE(c->unlock(QStringLiteral("123456")));
        c = &restart();
        EXPECT_FALSE(lockDialogOpened()) << "opened by the password: the next start is unlocked";
        EXPECT_FALSE(c->isLock());
    }
}

TEST_F(ScreenLockKeptTest, ASignOutEndsTheLock)
{
    auto* nav = Registry::instance().put(std::make_shared<Navigator>(std::vector<RouteEntry>{{"/main", nullptr, nullptr}, {"/clerk/login", nullptr, nullptr}}));
    nav->resetTo("/main");
    MainController& c = start();
    runTask(c.lockScreen());
    runTask(c.logout());
    EXPECT_EQ(nav->stack(), QStringList{"/clerk/login"});
    Registry::instance().remove<PreferenceUtils>();
    EXPECT_EQ(PreferenceUtils::instance().getInteger(PreferencesKey::screenLocked), 0);
}

// The backend ended the last sign-in (a 401: the token gone, the rest kept) while the till was
// locked: the clerk signs in again, on line or off line, and the cashier screen opens unlocked.
TEST_F(ScreenLockSignInTest, ANewSignInEndsTheLastOnesLock)
{
    REQUIRE_BACKEND();
    prefs().saveMap(PreferencesKey::terminal, Json{{"id", "t-lock"}, {"name", "POS-1"}, {"isAccept", 1}});
    prefs().saveInteger(PreferencesKey::screenLocked, 1);
    signInOnline();
    EXPECT_EQ(nav->currentRoute(), "/data-sync");
    EXPECT_EQ(prefs().getInteger(PreferencesKey::screenLocked), 0);

    prefs().saveInteger(PreferencesKey::screenLocked, 1);
    prefs().saveString(PreferencesKey::copyToken, prefs().getString(PreferencesKey::token));
    prefs().removeKey(PreferencesKey::token);
    stopBackend();
    auto* c = openSignIn();
    c->accountController = QString::fromLatin1(demoAccount);
    c->passwordController = QString::fromLatin1(demoPassword);
    runTask(c->offlineGetToken());
    EXPECT_EQ(nav->currentRoute(), "/data-sync") << toasts().toasts.join('|').toStdString();
    EXPECT_EQ(prefs().getInteger(PreferencesKey::screenLocked), 0);
}
