#include "api/api_test_env.h"
#include "common/json_parse.h"
#include "utils/http/api_path.h"
#include "utils/http/http_utils.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using HttpUtilsTest = ApiTestEnv;

namespace {
const QString kSms = QStringLiteral("/netty/sms/send/13800000000");

// What one request gave: its data, or the code of the thrown envelope, or a format error.
struct Outcome {
    std::optional<Json> data;
    std::optional<qint64> code;
    QString message;
    bool formatError = false;
};

Outcome outcomeOf(QCoro::Task<Json> t)
{
    Outcome o;
    try {
        o.data = runTask(t);
    } catch (const ApiException& e) {
        o.code = e.code();
        o.message = e.message();
    } catch (const HttpFormatError&) {
        o.formatError = true;
    }
    return o;
}
// A loopback port whose connections never complete: it listens with a full accept queue, so
// the kernel drops every further connection attempt.
class Blackhole {
public:
    Blackhole()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 0);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        for (int i = 0; i < 4; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            m_fill.push_back(c);
        }
    }
    ~Blackhole()
    {
        for (int c : m_fill)
            ::close(c);
        ::close(m_listen);
    }
    int port() const { return m_port; }

private:
    int m_listen = -1;
    int m_port = 0;
    std::vector<int> m_fill;
};
} // namespace

// Every kind of reply, once: what the caller gets and whether the user is sent to sign in.
TEST_F(HttpUtilsTest, RepliesBecomeDataOrThrownEnvelopes)
{
    struct Case {
        const char* name;
        Json fault;              // null: the server answers normally
        const char* route;       // where the till is when the call fails
        std::optional<Json> data;
        std::optional<qint64> code;
        bool formatError;
        const char* routeAfter;
    };
    const Json text60 = "60";
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    // the envelope is one level, its data the rest
    const std::string allowed = "{\"code\":200,\"data\":" + std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']') + "}";
    const std::vector<Case> cases = {
        {"success", Json(), "/main", text60, {}, false, "/main"},
        {"business code", {{"code", 321}, {"message", "wrong"}}, "/main", {}, 321, false, "/main"},
        {"no reply", {{"drop", true}}, "/main", {}, 500, false, "/main"},
        {"401 envelope", {{"status", 401}}, "/main", {}, 401, false, "/clerk/login"},
        {"401 on the sign-in page", {{"status", 401}}, "/clerk/login", {}, 401, false, "/clerk/login"},
        {"401 not JSON", {{"status", 401}, {"nonJson", true}}, "/main", {}, {}, true, "/main"},
        {"200 not JSON", {{"nonJson", true}}, "/main", {}, {}, true, "/main"},
        {"JSON but no object", {{"status", 200}, {"body", Json::array({1, 2})}}, "/main", {}, {}, true, "/main"},
        {"no code is a format error", {{"status", 200}, {"body", {{"data", 5}}}}, "/main", {}, {}, true, "/main"},
        {"a code that is no integer is a format error", {{"status", 200}, {"body", {{"data", 5}, {"code", "200"}}}}, "/main", {}, {}, true, "/main"},
        {"error status without code keeps its status", {{"status", 404}, {"body", {{"data", nullptr}}}}, "/main", {}, 404, false, "/main"},
        {"20,000 nested lists are refused", {{"status", 200}, {"body", deep}}, "/main", {}, {}, true, "/main"},
        {"nested as deep as allowed is read", {{"status", 200}, {"body", allowed}}, "/main", Json::parse(std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']')), {}, false, "/main"},
        {"envelope code 401 on HTTP 200", {{"code", 401}}, "/main", {}, 401, false, "/main"},
        // refused once, not asked again: a retry would get the normal answer
        {"a reply over 32 MB is refused", {{"padBytes", 33 * 1024 * 1024}}, "/main", {}, {}, true, "/main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nav().resetTo(QString::fromLatin1(c.route));
        if (!c.fault.is_null()) {
            Json rule = c.fault;
            rule["path"] = kSms.toStdString();
            fault(rule);
        }
        const Outcome o = outcomeOf(HttpUtils::request(kSms, MethodType::post, QStringLiteral("手机验证码")));
        EXPECT_EQ(o.data, c.data);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.formatError, c.formatError);
        EXPECT_EQ(nav().currentRoute(), QString::fromLatin1(c.routeAfter));
    }
}

TEST_F(HttpUtilsTest, NoReplyIsCode500WithItsOwnMessage)
{
    auto* s = Registry::instance().find<InstallSettings>();
    s->backendUrl = QStringLiteral("http://127.0.0.1:9/web-netty"); // nothing listens there
    const Outcome o = outcomeOf(HttpUtils::request(kSms, MethodType::post, QStringLiteral("手机验证码")));
    EXPECT_EQ(o.code, 500);
    EXPECT_EQ(o.message, QStringLiteral("服务器走丢了"));
}

TEST_F(HttpUtilsTest, BackgroundCallsNeverNavigate)
{
    fault({{"path", kSms.toStdString()}, {"status", 401}});
    RequestArgs a;
    a.navigateOn401 = false;
    EXPECT_EQ(outcomeOf(HttpUtils::request(kSms, MethodType::post, QStringLiteral("上报错误信息"), a)).code, 401);
    EXPECT_EQ(nav().currentRoute(), QStringLiteral("/main"));
}

// The headers on the wire: the sign-in token, the temporary token or none, and the device.
TEST_F(HttpUtilsTest, SendsTheTokenTheCallAsksFor)
{
    const QString path = QStringLiteral("/netty/app-version/get-last-version");
    auto headersOf = [&](bool isAuth) {
        RequestArgs a;
        a.isAuth = isAuth;
        outcomeOf(HttpUtils::request(path, MethodType::get, QStringLiteral("新版信息"), a));
        return lastCall(path)["headers"];
    };
    auto& prefs = PreferenceUtils::instance();

    Json h = headersOf(false);
    EXPECT_FALSE(h.contains("authorization"));
    EXPECT_EQ(h["device"], "android");

    h = headersOf(true); // no token stored: the word alone
    EXPECT_EQ(QString::fromStdString(h["authorization"].get<std::string>()).trimmed(), QStringLiteral("Bearer"));

    prefs.saveString(PreferencesKey::temporaryToken, QStringLiteral("tmp123"));
    prefs.saveString(PreferencesKey::token, QStringLiteral("sign456"));
    EXPECT_EQ(headersOf(false)["authorization"], "Bearer tmp123");
    EXPECT_EQ(headersOf(true)["authorization"], "Bearer sign456");
}

// A typed value can change neither the path nor the query.
TEST_F(HttpUtilsTest, PathParametersStayOneSegment)
{
    signIn();
    const QString path = ApiPath::build("/netty/merchant/user/get-by-telephone/{}", {QStringLiteral("139/00?x=1#y %")});
    RequestArgs a;
    a.isAuth = true;
    const Outcome o = outcomeOf(HttpUtils::request(path, MethodType::get, QStringLiteral("查找用户"), a));
    ASSERT_TRUE(o.data.has_value()); // the route matched: no member with that number
    EXPECT_TRUE(o.data->is_null());
    const Json c = lastCall(QStringLiteral("/netty/merchant/user/get-by-telephone/*"));
    EXPECT_EQ(c["path"], "/web-netty/netty/merchant/user/get-by-telephone/139%2F00%3Fx%3D1%23y%20%25");
    EXPECT_EQ(c["query"], Json::object());

    EXPECT_THROW(ApiPath::build("/netty/a/{}", {QStringLiteral("..")}), std::invalid_argument);
    EXPECT_EQ(ApiPath::build("/netty/wx-pay/query-scan-pay/{}", {QStringLiteral("p&1")}) + QStringLiteral("?orderId=") +
                  ApiPath::queryValue(QStringLiteral("o&2=3")),
              QStringLiteral("/netty/wx-pay/query-scan-pay/p%261?orderId=o%262%3D3"));
}

TEST_F(HttpUtilsTest, QueryParametersKeepTheirOrderAndKind)
{
    const QString path = QStringLiteral("/netty/app-version/get-last-version");
    RequestArgs a;
    a.queryParameters = Json{{"appOs", "Windows"}, {"payAmount", 0.0}, {"score", 0}, {"memberId", nullptr}, {"w", "a b&c"}};
    outcomeOf(HttpUtils::request(path, MethodType::get, QStringLiteral("新版信息"), a));
    const Json c = lastCall(path);
    EXPECT_EQ(c["query"], (Json{{"appOs", "Windows"}, {"payAmount", "0.0"}, {"score", "0"}, {"w", "a b&c"}}));
}

// The retry policy in virtual time: up to three more attempts, 10 s apart.
TEST_F(HttpUtilsTest, RetriesFailedConnectionsTenSecondsApart)
{
    const QString path = QStringLiteral("/netty/app-version/get-last-version");
    RequestArgs a;
    a.header.interceptors = true;

    struct Case {
        const char* name;
        Json fault;
        bool retryPolicy;
        int calls;
        qint64 waitedMs;
        std::optional<qint64> code;
    };
    const std::vector<Case> cases = {
        {"recovers on the last retry", {{"drop", true}, {"times", 3}}, true, 4, 30000, {}},
        {"gives up after three retries", {{"drop", true}, {"times", 0}}, true, 4, 30000, 500},
        {"retried status", {{"status", 503}, {"times", 1}}, true, 2, 10000, {}},
        {"status not retried", {{"status", 404}, {"times", 0}}, true, 1, 0, 404},
        {"no retry without the option", {{"drop", true}, {"times", 0}}, false, 1, 0, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend().post(QStringLiteral("faults/clear"));
        backend().post(QStringLiteral("clear"));
        Json rule = c.fault;
        rule["path"] = path.toStdString();
        fault(rule);
        RequestArgs args = a;
        args.header.interceptors = c.retryPolicy;
        const qint64 start = clock().nowMs();
        std::optional<qint64> code;
        try {
            runVirtual(HttpUtils::request(path, MethodType::get, QStringLiteral("新版信息"), args), 100);
        } catch (const ApiException& e) {
            code = e.code();
        }
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(int(calls(path).size()), c.calls);
        const qint64 waited = clock().nowMs() - start;
        EXPECT_GE(waited, c.waitedMs);
        EXPECT_LT(waited, c.waitedMs + 10000); // the replies themselves take a few steps
    }
}

// 60 s without any byte of the reply end the wait: no reply, code 500.
TEST_F(HttpUtilsTest, ReceiveTimeOutInVirtualTime)
{
    const QString path = QStringLiteral("/netty/app-version/get-last-version");
    fault({{"path", path.toStdString()}, {"delayMs", 20000}});
    auto task = HttpUtils::request(path, MethodType::get, QStringLiteral("新版信息"));
    while (calls(path).empty()) // the request is at the server, which keeps it waiting
        clock().settle();
    clock().advance(HttpUtils::receiveTimeoutMs - 1);
    EXPECT_FALSE(task.isReady());
    clock().advance(1);
    std::optional<qint64> code;
    try {
        runTask(task);
    } catch (const ApiException& e) {
        code = e.code();
    }
    EXPECT_EQ(code, 500);
}

// A connection that never completes is given up after the call's connect time-out, in virtual
// time, and retried like any failed connection: 4 x 2 s of connecting and 3 x 10 s of waiting.
TEST_F(HttpUtilsTest, ConnectTimeOutEndsAHangingConnection)
{
    Blackhole hole;
    Registry::instance().find<InstallSettings>()->backendUrl = QStringLiteral("http://127.0.0.1:%1/web-netty").arg(hole.port());
    RequestArgs a;
    a.header.interceptors = true;
    a.header.connectTimeoutMs = 2000;
    const qint64 start = clock().nowMs();
    std::optional<qint64> code;
    try {
        runVirtual(HttpUtils::request(QStringLiteral("/netty/merchant/user/get-balance-by-id/mb5001"), MethodType::get,
                                      QStringLiteral("会员余额"), a), 250);
    } catch (const ApiException& e) {
        code = e.code();
    }
    EXPECT_EQ(code, 500);
    const qint64 waited = clock().nowMs() - start;
    EXPECT_GE(waited, 38000);
    EXPECT_LT(waited, 38000 + 10000);
}

// The server dropping the connection before answering a POST: the document went out once.
TEST_F(HttpUtilsTest, ADroppedPostIsNotSentAgain)
{
    fault({{"path", kSms.toStdString()}, {"drop", true}, {"times", 0}});
    EXPECT_EQ(outcomeOf(HttpUtils::request(kSms, MethodType::post, QStringLiteral("手机验证码"))).code, 500);
    EXPECT_EQ(calls(kSms).size(), 1u);
}

namespace {
QStringList* g_console = nullptr;
void captureConsole(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    if (g_console)
        *g_console << msg;
}
} // namespace

// The console trace of a call shows its body and query with every secret masked, on the way out
// and in the failure lines.
TEST_F(HttpUtilsTest, TheConsoleTraceMasksEverySecret)
{
    QStringList console;
    g_console = &console;
    QtMessageHandler old = qInstallMessageHandler(captureConsole);
    PreferenceUtils::instance().saveString(PreferencesKey::token, QStringLiteral("tok-SECRET-0"));
    RequestArgs a;
    a.isAuth = true;
    a.data = {{"account", "13800000000"}, {"password", "SECRET-1"}, {"authCode", "SECRET-2"}, {"smsCode", "SECRET-3"},
              {"verifyCode", "SECRET-4"}, {"sign", "SECRET-5"}, {"token", "SECRET-6"}};
    a.queryParameters = Json{{"Authorization", "SECRET-7"}, {"smsCode", "SECRET-8"}};
    fault({{"path", kSms.toStdString()}, {"code", 321}, {"message", "refused"}});
    outcomeOf(HttpUtils::request(kSms, MethodType::post, QStringLiteral("手机验证码"), a));
    fault({{"path", kSms.toStdString()}, {"drop", true}});
    outcomeOf(HttpUtils::request(kSms, MethodType::post, QStringLiteral("手机验证码"), a));
    qInstallMessageHandler(old);
    g_console = nullptr;

    const QString all = console.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("13800000000")));
    EXPECT_TRUE(all.contains(QStringLiteral("错误描述:手机验证码")));
    EXPECT_FALSE(all.contains(QStringLiteral("SECRET"))) << all.toStdString();
    // The server still got them.
    EXPECT_EQ(lastCall(kSms)["body"]["password"], "SECRET-1");
}
