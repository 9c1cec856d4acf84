// How a failed call is reported, once per reporting style: the toast the cashier sees, what
// reaches the log, and the empty result. The backend's own message is never shown.
#include "api/api_test_env.h"
#include "api/api_startup.h"
#include "api/member_api.h"
#include "api/store_api.h"
#include "api/system_api.h"
#include "api/user_api.h"
#include <functional>

using ApiReportTest = ApiTestEnv;

namespace {
struct StyleCase {
    const char* style;
    QString path; // the endpoint the fault is put on
    std::function<QCoro::Task<Json>()> call;
    Json empty;
    const char* toast;    // kind of the envelope failure's toast, or null
    const char* envLog;   // "envelope", "text" or null
    const char* otherLog; // "error", "mapped" or null
    Json badData;         // data of the wrong type: an other failure
};
const QString kText = QStringLiteral("帐号或密码错误"); // code 321
const QString kDefault = QStringLiteral("服务器异常，请重试");
} // namespace

TEST_F(ApiReportTest, EachStyleReportsEnvelopeAndOtherFailures)
{
    signIn();
    const std::vector<StyleCase> cases = {
        {"error toast", "/netty/cashier/login/get-shop-by-token", [] { return summarize(store_api::info()); },
         Json(), "error", "envelope", "error", "x"},
        {"error toast, text logged", "/netty/merchant/coupon/get-by-code/*",
         [] { return summarize(system_api::getCouponByCode(QStringLiteral("QH88000001"))); }, Json(), "error", "text", "error", "x"},
        {"plain toast", "/netty/merchant/user/get-by-id/*", [] { return summarize(member_api::searchMemberById(QStringLiteral("mb5001"))); },
         Json(), "plain", "envelope", "error", "x"},
        {"info toast", "/netty/merchant/user/get-balance-by-id/*", [] { return summarize(member_api::getMemberBalanceById(QStringLiteral("mb5001"))); },
         0.0, "info", nullptr, "error", "100"},
        {"info toast, text logged", "/netty/merchant/user/add-by-telephone",
         [] { return summarize(member_api::addMember({{"telephone", "13911112222"}})); }, "", "info", "text", "error", 5},
        {"silent", "/netty/shop-familiarize/get-by-telephone/*",
         [] { return summarize(system_api::getShopCustomerByTelephone(QStringLiteral("13700000001"))); }, Json(), nullptr, "text", "error", "x"},
        {"silent, text mapped", "/netty/verify-pay-sms/send/*",
         [] { return summarize(system_api::sendVerifyPayCode(QStringLiteral("mb5001"), QStringLiteral("13900000001"))); }, 0, nullptr, "text",
         "mapped", "60"},
        {"error toast, text mapped", "/netty/sms/send/*", [] { return summarize(system_api::getAuthCode(QStringLiteral("13800000000"))); },
         0, "error", nullptr, "mapped", 60},
        {"shop token", "/netty/cashier/login/fill-shop-info/*", [] { return summarize(user_api::bindShopInfoByToken(QStringLiteral("s1001"))); },
         Json(), "error", "text", "mapped", 5},
        {"version check", "/netty/app-version/get-last-version", [] { return summarize(system_api::getNewVersion()); },
         Json(), nullptr, nullptr, "error", "x"},
        {"payment re-check", "/netty/wx-pay/query-scan-pay/*",
         [] { return summarize(system_api::searchPayStatus(QStringLiteral("p1"), QStringLiteral("o1"))); }, Json(), nullptr, "text", nullptr, "x"},
        {"error-log upload", "/netty/error-log/save",
         [] { return summarize(system_api::uploadErrorInfo({{"appVersion", "3.0.0"}, {"errorInfo", "{}"}, {"phoneSystem", "Windows"}})); },
         1, nullptr, nullptr, nullptr, "x"},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.style);
        // The envelope failure.
        toasts().toasts.clear();
        QString before = logText();
        fault({{"path", c.path.toStdString()}, {"code", 321}, {"message", "the backend's own words"}});
        EXPECT_EQ(runTask(c.call()), c.empty);
        QStringList expectedToasts;
        if (c.toast)
            expectedToasts << QString::fromLatin1(c.toast) + QStringLiteral(": ") + kText;
        EXPECT_EQ(toasts().toasts, expectedToasts);
        QString added = logText().mid(before.size());
        if (!c.envLog)
            EXPECT_EQ(added, QString());
        else if (QLatin1String(c.envLog) == QLatin1String("envelope"))
            EXPECT_TRUE(added.contains(QStringLiteral("\"code\":321"))) << added.toStdString();
        else
            EXPECT_TRUE(added.contains(kText) && !added.contains(QStringLiteral("\"code\""))) << added.toStdString();

        // The other failure: data of the wrong type.
        toasts().toasts.clear();
        before = logText();
        replyData(c.path, c.badData);
        EXPECT_EQ(runTask(c.call()), c.empty);
        EXPECT_TRUE(toasts().toasts.isEmpty());
        added = logText().mid(before.size());
        if (!c.otherLog)
            EXPECT_EQ(added, QString());
        else if (QLatin1String(c.otherLog) == QLatin1String("error"))
            EXPECT_TRUE(added.contains(QStringLiteral("data should be"))) << added.toStdString();
        else
            EXPECT_TRUE(added.contains(kDefault) && !added.contains(QStringLiteral("data should be"))) << added.toStdString();
    }
}

// No reply, a lost sign-in, a body that is not JSON: seen through one foreground call.
TEST_F(ApiReportTest, NoReplyExpiredSignInAndUnreadableReplies)
{
    signIn();
    const QString path = QStringLiteral("/netty/cashier/login/get-shop-by-token");

    fault({{"path", path.toStdString()}, {"drop", true}});
    QString before = logText();
    EXPECT_FALSE(runTask(store_api::info()).has_value());
    // Said as what it is: the server cannot be reached (not a system error of the backend).
    EXPECT_EQ(toasts().toasts, QStringList{QStringLiteral("error: 无法连接服务器，请检查网络")});
    EXPECT_TRUE(logText().mid(before.size()).contains(QStringLiteral("服务器走丢了")));

    toasts().toasts.clear();
    fault({{"path", path.toStdString()}, {"status", 401}});
    EXPECT_FALSE(runTask(store_api::info()).has_value());
    EXPECT_EQ(nav().currentRoute(), QStringLiteral("/clerk/login"));
    EXPECT_EQ(toasts().toasts, QStringList{QStringLiteral("error: 权限不足或登录过期")});

    nav().resetTo(QStringLiteral("/main"));
    toasts().toasts.clear();
    fault({{"path", path.toStdString()}, {"status", 401}, {"nonJson", true}});
    before = logText();
    EXPECT_FALSE(runTask(store_api::info()).has_value());
    EXPECT_EQ(nav().currentRoute(), QStringLiteral("/main"));
    EXPECT_EQ(toasts().toasts, QStringList{QStringLiteral("error: 服务器返回的数据无法识别，请稍后重试")});
    EXPECT_TRUE(logText().mid(before.size()).contains(QStringLiteral("not JSON")));

    // The error-log upload runs in the background: a 401 keeps the cashier where they are.
    fault({{"path", "/netty/error-log/save"}, {"status", 401}});
    EXPECT_EQ(runTask(system_api::uploadErrorInfo({{"errorInfo", "x"}})), 1);
    EXPECT_EQ(nav().currentRoute(), QStringLiteral("/main"));
}

// The sign's key missing: the account check fails as a call, and nothing is sent.
TEST_F(ApiReportTest, AccountCheckWithoutTheKeySendsNothing)
{
    Registry::instance().find<InstallSettings>()->rsaPublicKeyFile = dataDir() + QStringLiteral("/missing.pem");
    EXPECT_TRUE(runTask(user_api::getShopList(QStringLiteral("13800000000"), QStringLiteral("123456"), macId())).is_null());
    EXPECT_TRUE(calls(QStringLiteral("/netty/cashier/login/get-shop-list")).empty());
    EXPECT_TRUE(logText().contains(QStringLiteral("public key")));
}

// The logging service's errors reach the backend's error log through the backend link.
TEST_F(ApiReportTest, TheLoggerUploadsThroughTheBackendLink)
{
    signIn();
    ApiStartup::init(*LoggerService::to());
    LoggerService::log(QStringLiteral("receipt printer failed, password=hunter2"));
    clock().advance(LoggerService::uploadDebounceMs);
    const QString path = QStringLiteral("/netty/error-log/save");
    for (int i = 0; i < 200 && calls(path).empty(); ++i)
        clock().settle();
    const Json body = lastCall(path)["body"];
    EXPECT_EQ(body["phoneSystem"], "Windows");
    EXPECT_EQ(body["appVersion"], "3.0.0");
    const QString info = QString::fromStdString(body["errorInfo"].get<std::string>());
    EXPECT_TRUE(info.contains(QStringLiteral("receipt printer failed")));
    EXPECT_FALSE(info.contains(QStringLiteral("hunter2")));
}
