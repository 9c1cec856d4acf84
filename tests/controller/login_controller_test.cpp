/*
 * Opens the login route, takes the controller from the registry and checks its observable state:
 * first the preset fields, then the form errors, then a refused and an accepted sign-in.
 */
#include "controller/sign_in_test_env.h"

namespace {
class LoginTest : public SignInTestEnv {
protected:
    LoginController* openLogin()
    {
        nav->resetTo("/login");
        return Registry::instance().find<LoginController>();
    }
};

TEST_F(LoginTest, FieldsStartEmptyUnlessTheInstallationPresetsThem)
{
    auto* c = openLogin();
    EXPECT_EQ(c->state.account.get(), "");
    EXPECT_EQ(c->state.password.get(), "");
    // A changed copy replaces the registered settings, and openLogin() must run again afterwards
    // because the fields are filled when the login opens.
    auto s = std::make_shared<InstallSettings>(InstallSettings::current());
    s->legacyAccount = QStringLiteral("13912345678");
    s->legacyPassword = QStringLiteral("preset");
    Registry::instance().put(s);
    c = openLogin();
    EXPECT_EQ(c->state.account.get(), "13912345678");
    EXPECT_EQ(c->state.password.get(), "preset");
}

TEST_F(LoginTest, TheFormIsCheckedThenTheMerchantSignsInAndTheClerkSignInOpens)
{
    // The controller is reused across the cases, so each one also proves that the previous errors
    // are cleared: the second expects an empty accountError after the first set it.
    struct Case {
        const char* account;
        const char* password;
        const char* accountError;
        const char* passwordError;
    } cases[] = {
        {"1380000000", "x", "请输入11位手机号码", ""},
        {"13800000000", "", "", "密码格式不正确"},
        {"", "", "请输入11位手机号码", "密码格式不正确"},
    };
    auto* c = openLogin();
    for (const Case& k : cases) {
        EXPECT_FALSE(c->validateAndSave(QString::fromUtf8(k.account), QString::fromUtf8(k.password)));
        EXPECT_EQ(c->state.accountError.get(), QString::fromUtf8(k.accountError)) << k.account;
        EXPECT_EQ(c->state.passwordError.get(), QString::fromUtf8(k.passwordError)) << k.account;
    }

    REQUIRE_BACKEND();
    // A well-formed but wrong password passes the form check, so the refusal comes from
    // getToken().
    ASSERT_TRUE(c->validateAndSave(demoAccount, "654321"));
    runTask(c->getToken());
    EXPECT_EQ(toasts().toasts, QStringList{"error: 帐号或密码错误"});
    EXPECT_EQ(nav->stack(), QStringList{"/login"});
    EXPECT_FALSE(prefs().getMap(PreferencesKey::storeInfo).has_value());

    ASSERT_TRUE(c->validateAndSave(demoAccount, demoPassword));
    runTask(c->getToken());
    EXPECT_EQ(nav->stack(), (QStringList{"/login", "/clerk/login"}));
    EXPECT_EQ(prefs().getMap(PreferencesKey::storeInfo)->value("id", ""), "s1001");
    EXPECT_FALSE(toasts().loading);
}
} // namespace
