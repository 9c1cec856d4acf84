/*
 * Runs the sign-up form from the check of its fields to the request that registers a shop. Each
 * test opens the form above the sign-in page, fills the controller directly and reads back its
 * errors, its JSON, its countdown or the calls the backend recorded. The code request and the
 * sign-up need the backend, and the countdown runs on the test clock, so a minute passes without
 * waiting.
 */
#include "controller/sign_in_test_env.h"
#include "utils/utils.h"

namespace {
class RegeditTest : public SignInTestEnv {
protected:
    // The stack is reset first, so the sign-in page lies right under the form and is where a
    // finished sign-up returns to.
    RegeditController* openSignUp()
    {
        nav->resetTo("/clerk/login");
        nav->push("/regedit");
        return Registry::instance().find<RegeditController>();
    }
    void fill(RegeditController* c, const char* shop, const char* tel, const char* code, const char* pw, const char* again)
    {
        c->shopNameController = QString::fromUtf8(shop);
        c->telephoneController = QString::fromUtf8(tel);
        c->codeController = QString::fromUtf8(code);
        c->passwordController = QString::fromUtf8(pw);
        c->rePasswordController = QString::fromUtf8(again);
    }
};

TEST_F(RegeditTest, EveryFieldIsCheckedWhenTheFormIsSent)
{
    auto* c = openSignUp();
    using E = QMap<QString, QString>;
    // The second number of 11 characters fails for its "x", so length alone is not enough. "abcde"
    // differs from "abcdef" too but gets the length message, so length is checked before equality.
    struct Case {
        const char *shop, *tel, *code, *pw, *again;
        E errors;
    } cases[] = {
        {"", "", "", "", "", {{"shopName", "请输入店铺名称"}, {"telephone", "请输入11位手机号码"}, {"code", "请输入6位验证码"},
                              {"password", "密码格式不正确"}, {"rePassword", "请输入最少6位"}}},
        {"小店", "23800000000", "123456", "abcdef", "abcdef", {}}, // a leading 1 is not needed here
        {"小店", "1380000000", "12345", "abcdef", "abcde", {{"telephone", "请输入11位手机号码"}, {"code", "请输入6位验证码"}, {"rePassword", "请输入最少6位"}}},
        {"小店", "1380000000x", "1234567", "abcdef", "abcdeg", {{"telephone", "请输入11位手机号码"}, {"code", "请输入6位验证码"}, {"rePassword", "密码输入不一致"}}},
        {"小店", "13800000000", "123456", "密码abcd", "密码abcd", {{"password", "不能用中文字符作为密码"}}},
    };
    for (const Case& k : cases) {
        fill(c, k.shop, k.tel, k.code, k.pw, k.again);
        EXPECT_EQ(c->validate(), k.errors.isEmpty()) << k.tel;
        // One controller serves all cases, so comparing the whole map also shows that errors of
        // the case before are gone.
        EXPECT_EQ(c->state.errors.get(), k.errors) << k.tel;
    }
}

TEST_F(RegeditTest, TheFormGoesAsTypedWithTheDigestOfThePassword)
{
    auto* c = openSignUp();
    fill(c, " 小店 ", "13800001111", "123456", "abc123", "abc123");
    // The spaces around the shop name are kept, and the repeated password is not sent.
    EXPECT_EQ(c->form().dump(), Json({{"password", Utils::md5("abc123").toStdString()}, {"shopName", " 小店 "}, {"account", "13800001111"},
                                      {"registerType", "restaurant"}, {"verifyCode", "123456"}}).dump());
    c->state.businessType = QStringLiteral("regimen");
    EXPECT_EQ(c->form()["registerType"], "regimen");
}

TEST_F(RegeditTest, CodeRequestChecksTheNumberAndCountsDown)
{
    REQUIRE_BACKEND();
    auto* c = openSignUp();
    runTask(c->getAuthCode(""));
    // Eleven digits, which the form's own check accepts, but a code request also wants the leading
    // 1.
    runTask(c->getAuthCode("23800000000"));
    runTask(c->getAuthCode("1380000000"));
    EXPECT_EQ(toasts().toasts, (QStringList{"error: 手机号不能为空", "error: 手机号格式不正确", "error: 手机号格式不正确"}));
    EXPECT_TRUE(calls("/netty/sms/send/*").empty());

    runTask(c->getAuthCode("13800001111"));
    EXPECT_EQ(c->state.countdown.get(), 60);
    clock().advance(1000);
    EXPECT_EQ(c->state.countdown.get(), 59);
    // While it counts down a tap sends nothing.
    runTask(c->getAuthCode("13800001111"));
    EXPECT_EQ(calls("/netty/sms/send/*").size(), 1u);
    // 59 less 58 seconds leaves 1, so the last step to 0 is seen by itself.
    clock().advance(58000);
    EXPECT_EQ(c->state.countdown.get(), 1);
    clock().advance(1000);
    EXPECT_EQ(c->state.countdown.get(), 0);
    EXPECT_FALSE(c->countdownRunning());

    // A reply that is no number of seconds starts nothing.
    backend->post("faults", Json{{"path", "/netty/sms/send/*"}, {"status", 200}, {"body", {{"data", "abc"}, {"code", 200}, {"message", "ok"}}}});
    // The messages of the refused numbers are still listed; without clearing them the check for
    // silence below would fail.
    toasts().toasts.clear();
    runTask(c->getAuthCode("13800001111"));
    EXPECT_EQ(c->state.countdown.get(), 0);
    EXPECT_TRUE(toasts().toasts.isEmpty());
}

TEST_F(RegeditTest, ASignUpBecomesTheSellerNumberAndGoesBack)
{
    REQUIRE_BACKEND();
    auto* c = openSignUp();
    fill(c, "新店", "13812345678", "123456", "abc123", "abc123");
    ASSERT_TRUE(c->validate());
    runTask(c->shopRegedit());
    EXPECT_EQ(nav->currentRoute(), "/clerk/login");
    EXPECT_EQ(ClerkLoginController::find()->sellerNoController, "13812345678");
    EXPECT_TRUE(toasts().toasts.contains("success: 注册成功"));
    EXPECT_EQ(calls("/netty/shop/info").back()["body"]["account"], "13812345678");

    // A refused one stays with its inputs.
    c = openSignUp();
    // Six digits pass the field check, so it is the sending that fails here.
    fill(c, "新店", "13812345678", "654321", "abc123", "abc123");
    runTask(c->shopRegedit());
    EXPECT_EQ(nav->currentRoute(), "/regedit");
    EXPECT_EQ(c->codeController.get(), "654321");
}
} // namespace
