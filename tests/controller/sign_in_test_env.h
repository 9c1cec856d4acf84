#pragma once
// Fixture of the sign-in tests: the stand-in backend at its seed, this PC's fixed device id, the
// key hub, and a navigator whose routes register the sign-in controllers as the till does.
#include "common/navigator.h"
#include "common/registry.h"
#include "controller/sign_in/clerk_login_controller.h"
#include "controller/sign_in/init_terminal_controller.h"
#include "controller/sign_in/login_controller.h"
#include "controller/sign_in/regedit_controller.h"
#include "platform_service/install_settings.h"
#include "platform_service/platform_service.h"
#include "service/keyboard_service.h"
#include "support/dev_backend.h"
#include "support/test_env.h"
#include "utils/preference_utils.h"
#include <QUrl>

struct SignInPlatform : LinuxPlatformService {
    QString id = QStringLiteral("5f1c0de2-test-till-0001");
    std::optional<bool> online = true;
    DeviceInfo deviceInfo() override { return {id, QStringLiteral("未知"), QStringLiteral("test"), QStringLiteral("Linux")}; }
    std::optional<bool> networkReachable() override { return online; }
};

class SignInTestEnv : public TestEnv {
protected:
    static constexpr const char* demoAccount = "13800000000";
    static constexpr const char* demoPassword = "123456";

    void SetUp() override
    {
        TestEnv::SetUp();
        platform = std::make_shared<SignInPlatform>();
        Registry::instance().put<PlatformService>(platform);
        keys = Registry::instance().put(std::make_shared<KeyboardService>());
        auto put = [](auto make) { return [make](const QVariant&) -> QObject* { make(); return nullptr; }; };
        nav = Registry::instance().put(std::make_shared<Navigator>(std::vector<RouteEntry>{
            {"/clerk/login", nullptr, put([] { Registry::instance().put(std::make_shared<ClerkLoginController>()); })},
            {"/init-terminal", nullptr, put([] { Registry::instance().put(std::make_shared<InitTerminalController>()); })},
            {"/regedit", nullptr, put([] { Registry::instance().put(std::make_shared<RegeditController>()); })},
            {"/login", nullptr, put([] { Registry::instance().put(std::make_shared<LoginController>()); })},
            {"/data-sync", nullptr, nullptr},
            {"/main", nullptr, nullptr}}));
    }
    // The backend for tests that talk to it (skips the test when it cannot start).
    bool useBackend()
    {
        backend = DevBackend::shared();
        if (!backend)
            return false;
        backend->reset();
        backend->useInSettings();
        return true;
    }
    // Points the till at a port where nothing answers.
    void stopBackend()
    {
        auto s = std::make_shared<InstallSettings>(InstallSettings::current());
        s->backendUrl = QStringLiteral("http://127.0.0.1:9/web-netty");
        Registry::instance().put(s);
    }
    ClerkLoginController* openSignIn()
    {
        nav->resetTo("/clerk/login");
        auto* c = ClerkLoginController::find();
        c->onReady();
        return c;
    }
    // The account form filled in and the account check run.
    void checkAccount(ClerkLoginController* c, const QString& account, const QString& password)
    {
        c->accountController = account;
        c->passwordController = password;
        runTask(c->getShopList());
    }
    // A whole on-line sign-in at a shop; ends on "/init-terminal" or "/data-sync".
    void signInOnline(const QString& account = demoAccount, const QString& password = demoPassword, const QString& shop = "s1001")
    {
        auto* c = openSignIn();
        checkAccount(c, account, password);
        ASSERT_FALSE(c->state.shopList.get().empty()) << toasts().toasts.join('|').toStdString();
        runTask(c->getToken(shop));
    }
    Json calls(const QString& path)
    {
        return backend->get(QStringLiteral("http-calls?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path)));
    }
    static PreferenceUtils& prefs() { return PreferenceUtils::instance(); }

    std::shared_ptr<SignInPlatform> platform;
    KeyboardService* keys = nullptr;
    Navigator* nav = nullptr;
    DevBackend* backend = nullptr;
};

#define REQUIRE_BACKEND()                                                                            \
    if (!useBackend())                                                                             \
    GTEST_SKIP() << "stand-in backend not available"
