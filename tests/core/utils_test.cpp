/*
 * Checks of the Utils helpers for numbers, times, texts and enum labels, then of money formatting
 * and of the throttle in FunctionExtend. The plain TEST cases call stateless-looking helpers with
 * fixed inputs. The MoneyFormat cases run on the TestEnv fixture: the money case changes
 * CashConfigHolder as it goes, so its expectations depend on the last set call, and the throttle
 * cases move the fixture clock by hand, so the order of starts and advances is what they test.
 */
#include "support/test_env.h"
#include "common/app_ver_type.h"
#include "utils/cash_config_holder.h"
#include "utils/function_extend.h"
#include "utils/utils.h"

TEST(Utils, EndInteger)
{
    // At most two decimals are kept and trailing zeros go, so 1.234 gives 1.23. The row 4.35
    // guards against cutting a binary product: 4.35 * 100 is 434.99999999999994 as a double, and a
    // plain cut would show 4.34.
    struct {
        double v;
        const char* want;
    } cases[] = {{12, "12"}, {12.5, "12.5"}, {12.35, "12.35"}, {0.1, "0.1"}, {-1.5, "-1.5"}, {1.234, "1.23"}, {0, "0"}, {4.35, "4.35"}};
    for (auto c : cases)
        EXPECT_EQ(Utils::endInteger(c.v), c.want) << c.v;
}

TEST(Utils, KeypadRules)
{
    // With the default arguments a third decimal is refused and 13 digits take no more. The row
    // "1.20" plus "4" gives "1.2": the digit is refused and the trailing zero is lost as well.
    struct {
        const char* text;
        const char* key;
        const char* want;
    } cases[] = {
        {"", ".", ""},       {"0", "0", "0"},       {"0", "5", "5"},     {"0", ".", "0."},
        {"1.2", "3", "1.23"}, {"1.23", "4", "1.23"}, {"1.20", "4", "1.2"}, {"1234567890123", "1", "1234567890123"},
        {"5", "del", ""},    {"", "del", ""},       {"12.5", "clear", ""}, {"1.2", ".", "1.2"},
        {"12", "3", "123"},
    };
    for (auto c : cases)
        EXPECT_EQ(Utils::virtualNumberKeyboardTextUpdate(c.text, c.key), c.want) << c.text << " + " << c.key;
    // With both flags false the leading zero stays, where the defaults above turn "0" plus "5"
    // into "5".
    EXPECT_EQ(Utils::virtualNumberKeyboardTextUpdate("0", "5", 2, false, false), "05");
    // With no decimals allowed the digit is refused and the dangling point is removed too.
    EXPECT_EQ(Utils::virtualNumberKeyboardTextUpdate("12.", "1", 0, true, true, 7), "12");
    EXPECT_EQ(Utils::virtualNumberKeyboardTextUpdate("1.23", "4", 3), "1.234");
}

TEST(Utils, TimeTexts)
{
    // The fraction of an hour becomes minutes, 0.25 * 60 = 15, and minutes are not padded, so 2.0
    // gives "2:0".
    EXPECT_EQ(Utils::numberToTimeCount(1.25), "1:15");
    EXPECT_EQ(Utils::numberToTimeCount(1.5), "1:30");
    EXPECT_EQ(Utils::numberToTimeCount(2.0), "2:0");
    EXPECT_EQ(Utils::numberToTimeCount(1.15), "1:9") << "0.15 h is 9 minutes, not 8.999";
    // The argument counts seconds, despite the name: 3700 is 3600 + 60 + 40, giving one hour and
    // one minute with the last 40 seconds dropped.
    EXPECT_EQ(Utils::getTimeFormatByMinutes(3700), "01时01分");
    EXPECT_EQ(Utils::getTimeFormatByMinutes(45000), "12时30分");
    EXPECT_EQ(Utils::getTimeFormatByMinutes(59), "00时00分");
    EXPECT_EQ(Utils::getTimeFormatByMinutes(0), "");
}

TEST(Utils, DivideExactOrCut)
{
    EXPECT_EQ(Utils::divide(1, 8), 0.125);
    EXPECT_EQ(Utils::divide(10, 3, 2), 3.33);
    EXPECT_DOUBLE_EQ(Utils::divide(10, 3), 10.0 / 3);
    // As doubles 0.3 / 0.1 is 2.9999999999999996, so this exact comparison fails if divide returns
    // the bare quotient.
    EXPECT_EQ(Utils::divide(0.3, 0.1), 3);
    EXPECT_THROW(Utils::divide(1, 0), std::domain_error);
}

TEST(Utils, TextsNamesAndQueries)
{
    EXPECT_EQ(Utils::getHttpFileName("a/b\\c.png"), "c.png");
    EXPECT_EQ(Utils::getHttpFileName("dir/"), "");
    EXPECT_TRUE(Utils::isChinese("abc中"));
    EXPECT_FALSE(Utils::isChinese("abc"));
    // Pairs follow the key order of the JSON text, and a space becomes %20, not a plus sign.
    EXPECT_EQ(Utils::encode(Json::parse(R"({"sign":"a b","path":"APP"})")), "sign=a%20b&path=APP");
    EXPECT_EQ(Utils::encode(Json::parse(R"({"sign":"a+/=","n":3})")), "sign=a%2B%2F%3D&n=3");
    EXPECT_EQ(Utils::stringToHexColor("#f2f2f2"), QColor(0xFFF2F2F2));
    EXPECT_THROW(Utils::stringToHexColor("f2f2f2"), std::invalid_argument);
    EXPECT_EQ(Utils::resizeImg("http://i/x.png"), "http://i/x.png?x-oss-process=image/resize,w_400,m_fill/quality,q_90/format,webp");
    EXPECT_EQ(Utils::md5("123456"), "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(Utils::uuid().size(), 32);
    EXPECT_EQ(Utils::cleanInput(QStringLiteral("\u3000 abc \u3000")), "abc");
}

TEST(Utils, EnumLabels)
{
    EXPECT_EQ(Utils::getEnumDesc<AppVerType>(QString("market")), "商超版");
    EXPECT_EQ(Utils::getEnumDesc<AppVerType>(std::nullopt), std::nullopt);
    // An unknown name gives the text "Error", while a missing name above gives no value, so
    // callers must tell the two apart.
    EXPECT_EQ(Utils::getEnumDesc<AppVerType>(QString("bakery")), "Error");
    EXPECT_EQ(enumName(AppVerType::regimen), "regimen");
    EXPECT_TRUE(appVerHasTables("munchies"));
    EXPECT_FALSE(appVerHasTables("market"));
}

using MoneyFormat = TestEnv;
TEST_F(MoneyFormat, DecimalsComeFromTheCashConfigurationAndNeverThrow)
{
    // The double nearest 2.675 lies just below it, so rounding the binary value would give 2.67;
    // the half must be judged on the decimal value.
    EXPECT_EQ(Utils::formatMoneyBySystem(2.675), "2.68");
    EXPECT_EQ(Utils::formatMoneyBySystem(3), "3.00");
    CashConfigHolder::set(1, "￥");
    EXPECT_EQ(Utils::formatMoneyBySystem(2.675), "2.7");
    EXPECT_EQ(Utils::formatMoneyBySystemNum(2.675), 2.7);
    CashConfigHolder::set(0, "");
    // Half goes up to 3; rounding half to even would give 2.
    EXPECT_EQ(Utils::formatMoneyBySystem(2.5), "3");
    EXPECT_EQ(CashConfigHolder::current().currency, "￥");
}

TEST_F(MoneyFormat, ThrottleRunsOnceAndCoolsDownForTwoSeconds)
{
    int runs = 0;
    // The lambda's captures live in f, not in the coroutine, so f must outlive every run that is
    // still waiting.
    auto f = [&]() -> QCoro::Task<void> {
        ++runs;
        co_await clock().sleep(100);
    };
    auto first = FunctionExtend::throttle("pay", f);
    // The first run is still sleeping, so this call is skipped and does not wait for its turn.
    auto second = FunctionExtend::throttle("pay", f);
    clock().advance(100);
    EXPECT_EQ(runs, 1);
    clock().advance(1900);
    // The time is now 2000 ms, but the run ended at 100, so the key stays busy until 2100 and the
    // third call is skipped too.
    EXPECT_TRUE(FunctionExtend::isBusy("pay"));
    auto third = FunctionExtend::throttle("pay", f);
    clock().advance(100); // two seconds after the run ended
    EXPECT_FALSE(FunctionExtend::isBusy("pay"));
    auto fourth = FunctionExtend::throttle("pay", f);
    clock().advance(200);
    EXPECT_EQ(runs, 2);
    auto failing = FunctionExtend::throttle("fail", []() -> QCoro::Task<void> {
        throw std::runtime_error("x");
        // Never reached, but it makes the lambda a coroutine: the exception is then held in the
        // task instead of leaving the call itself.
        co_return;
    });
    clock().advance(0);
    EXPECT_THROW(runTask(failing), std::runtime_error);
    clock().advance(2000);
    EXPECT_FALSE(FunctionExtend::isBusy("fail")) << "a failing run frees its key too";
}

// The key is the throttle's own: a run that waits (a payment dialog) frees the key it was given,
// even when the caller's string is gone or changed by then (a temporary, a reused buffer).
TEST_F(MoneyFormat, ThrottleFreesItsOwnKeyAfterAWait)
{
    int runs = 0;
    auto f = [&]() -> QCoro::Task<void> {
        ++runs;
        co_await clock().sleep(500);
    };
    QString key = QStringLiteral("checkout.settle");
    auto first = FunctionExtend::throttle(key, f);
    // Changed while the first run still sleeps; a throttle holding a reference would now free the
    // wrong key.
    key = QStringLiteral("something.else");
    clock().advance(500 + FunctionExtend::coolDownMs);
    EXPECT_FALSE(FunctionExtend::isBusy(QStringLiteral("checkout.settle")));
    auto second = FunctionExtend::throttle(QStringLiteral("checkout.settle"), f);
    clock().advance(500);
    EXPECT_EQ(runs, 2) << "the next settle runs";
}
