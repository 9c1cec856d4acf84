// The socket channel against the stand-in backend: the connection's query and header, the
// greeting, the disconnect notice, the token refusal, uploads by type, payments and sync time.
#include "service/sync_test_env.h"
#include "utils/utils.h"
#include "service/sync/pay_sync_hooks.h"
#include "utils/toast_utils.h"
#include "platform_service/app_paths.h"
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
Json socketQuery(DevBackend& b)
{
    const Json state = b.get(QStringLiteral("state"));
    for (const Json& s : state["sockets"])
        if (s.value("authenticated", false))
            return s;
    return Json();
}
} // namespace

class SocketServiceTest : public SyncTestEnv {};

// The first connection carries sign, path and ver with the "io" header and is greeted with
// "online", answered with the saved sync time; after connect() only sign and path.
TEST_F(SocketServiceTest, ConnectsSignedAndAsksForTheChangesSinceTheSavedTime)
{
    signIn();
    startEngine();
    SocketService& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    const Json s = socketQuery(backend());
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["shopId"], "s1001");
    EXPECT_EQ(s["query"]["path"], "APP");
    EXPECT_EQ(s["query"]["ver"], "3.0.0");
    EXPECT_EQ(s["query"]["sign"].get<std::string>().size(), 172u);
    EXPECT_EQ(s["io"].get<std::string>().size(), 36u);
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("success: 网络连接成功")));

    ASSERT_TRUE(waitReal([&] { return eventsIn(QStringLiteral("shopSyncInit")).size() == 1; }));
    EXPECT_EQ(eventsIn(QStringLiteral("shopSyncInit"))[0]["payload"], (Json{{"time", 0}}));

    // From now on the query has no "ver"; a dropped transport reconnects with it.
    PreferenceUtils::instance().saveInteger(PreferencesKey::syncTime, 1767225000000);
    socket.connect();
    backend().post(QStringLiteral("drop-socket"), Json{{"mode", "close"}});
    ASSERT_TRUE(waitReal([&] { return !socket.isConnected.get(); }));
    ASSERT_TRUE(advanceUntil([&] { return socket.isConnected.get(); }, 5000));
    const Json again = socketQuery(backend());
    EXPECT_FALSE(again["query"].contains("ver"));
    EXPECT_EQ(again["query"]["path"], "APP");
    EXPECT_NE(again["query"]["sign"], s["query"]["sign"]); // fresh padding each time
    ASSERT_TRUE(waitReal([&] { return eventsIn(QStringLiteral("shopSyncInit")).size() == 2; }));
    EXPECT_EQ(eventsIn(QStringLiteral("shopSyncInit"))[1]["payload"], (Json{{"time", 1767225000000}}));
}

// One notice per lost connection: armed at start and by a connection on "/main"; a connection
// elsewhere neither arms it nor shows the toast.
TEST_F(SocketServiceTest, DisconnectNoticeOncePerLostConnection)
{
    signIn();
    startEngine();
    nav().resetTo(QStringLiteral("/data-sync"));
    backend().post(QStringLiteral("socket"), Json{{"refuseConnections", true}});
    SocketService& socket = startSocket();
    int notices = 0;
    QObject::connect(&socket, &SocketService::disconnectNotice, [&] { ++notices; });
    ASSERT_TRUE(waitReal([&] { return notices == 1; })); // a connect error on any route
    EXPECT_FALSE(socket.canShowDialog);

    backend().post(QStringLiteral("socket"), Json{{"refuseConnections", false}});
    clock().advance(SocketService::checkIntervalMs); // the check reconnects
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    EXPECT_TRUE(toasts().toasts.isEmpty()); // not on "/main"
    EXPECT_FALSE(socket.canShowDialog);

    nav().resetTo(QStringLiteral("/main"));
    backend().post(QStringLiteral("drop-socket"), Json());
    ASSERT_TRUE(waitReal([&] { return !socket.isConnected.get(); }));
    EXPECT_EQ(notices, 1); // still disarmed

    clock().advance(SocketService::checkIntervalMs);
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    EXPECT_TRUE(socket.canShowDialog);
    socket.isShowDialog = true; // a notice still open keeps a second one away, and disarms
    backend().post(QStringLiteral("drop-socket"), Json());
    ASSERT_TRUE(waitReal([&] { return !socket.isConnected.get(); }));
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(socket.canShowDialog);
}

// A token the backend does not know: the socket closes, the token goes, the sign-in page
// shows, and the check does not reconnect there.
TEST_F(SocketServiceTest, TokenFailSignsOut)
{
    signIn();
    PreferenceUtils::instance().saveString(PreferencesKey::token, QStringLiteral("0123456789abcdef0123456789abcdef"));
    startEngine();
    SocketService& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return nav().currentRoute() == QLatin1String("/clerk/login"); }));
    EXPECT_TRUE(PreferenceUtils::instance().getString(PreferencesKey::token).isEmpty());
    EXPECT_EQ(socket.socket()->state(), SocketIoClient::State::disconnected);
    const size_t connects = eventsIn(QStringLiteral("connect")).size();
    clock().advance(3 * SocketService::checkIntervalMs);
    QTest::qWait(100);
    EXPECT_EQ(eventsIn(QStringLiteral("connect")).size(), connects);
}

// A token too long for the key is a logged error and no connection, not a crash.
TEST_F(SocketServiceTest, TokenTooLongForTheSign)
{
    PreferenceUtils::instance().saveString(PreferencesKey::token, QString(200, QLatin1Char('a')));
    EXPECT_FALSE(SocketService::buildSign());
    startEngine();
    SocketService& socket = startSocket();
    QTest::qWait(100);
    EXPECT_EQ(socket.socket()->state(), SocketIoClient::State::disconnected);
    EXPECT_TRUE(logText().contains(QStringLiteral("cannot build the sign"))) << logText().toStdString();
    EXPECT_TRUE(eventsIn(QStringLiteral("connect")).empty());
}

// Uploads go out under the event of their type with the content decoded; types that are never
// uploaded have no event.
TEST_F(SocketServiceTest, UploadEventsByType)
{
    const std::pair<const char*, const char*> cases[] = {
        {"orderEvent", "orderEvent"},       {"memberChange", "memberEvent"},   {"tableEvent", "tableEvent"},
        {"handoverWork", "handoverEvent"},  {"device", "deviceEvent"},         {"productPause", "shopSyncEvent"},
        {"product", "shopSyncEvent"},       {"eventAcceptOrder", "eventAcceptOrder"},
    };
    for (const auto& [type, event] : cases)
        EXPECT_EQ(SocketService::uploadEventOf(QString::fromLatin1(type)), QString::fromLatin1(event)) << type;
    for (const char* never : {"payType", "shop", "stock", ""})
        EXPECT_FALSE(SocketService::uploadEventOf(QString::fromLatin1(never))) << never;

    signIn();
    startEngine();
    SocketService& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    socket.sendSyncData(outgoing(QStringLiteral("h1"), QStringLiteral("handoverWork"), QStringLiteral("add"),
                                 Json{{"id", "w1"}, {"cash", 12.0}, {"count", 3}}, 1767225600000));
    socket.sendSyncData(outgoing(QStringLiteral("p1"), QStringLiteral("payType"), QStringLiteral("add"), Json::object(), 1));
    Json up;
    ASSERT_TRUE(waitReal([&] {
        up = uploads();
        return up.size() == 1;
    }));
    EXPECT_EQ(up[0]["event"], "handoverEvent");
    EXPECT_EQ(up[0]["id"], "h1");
    EXPECT_EQ(up[0]["content"].dump(), R"({"id":"w1","cash":12.0,"count":3})");
    const Json in = eventsIn(QStringLiteral("handoverEvent"));
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0]["payload"].dump(),
              R"({"id":"h1","type":"handoverWork","syncType":"init","isUp":1,"route":"add","content":{"id":"w1","cash":12.0,"count":3},"createdAt":1767225600000})");
}

// The upload's text puts the content in as the JSON it holds: the same JSON as the decoded map,
// byte for byte when the content is compact as the till writes it, wherever the content's key
// and a look-alike stand.
TEST(SocketServiceWire, TheContentGoesInAsTheJsonItHolds)
{
    const struct {
        const char* name;
        std::string content;
        std::string route;
        bool compact;
    } cases[] = {
        {"a map", R"({"id":"w1","cash":12.0,"count":3})", "add", true},
        {"nested, with text", R"({"goods":[{"name":"拿铁 \"大\"","n":2}],"memo":"\"content\":null"})", "add", true},
        {"a look-alike in another field", R"({"a":1})", R"(x"content":null)", true},
        {"a list", R"([1,2,3])", "add", true},
        {"spaces as another writer left them", R"({ "a" : [ 1 , 2 ] })", "add", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json r{{"id", "u1"}, {"type", "orderEvent"}, {"route", c.route}, {"content", c.content}, {"createdAt", 1767225600000}};
        r["isUp"] = 1;
        const auto record = SyncDataInfoEntity::fromJson(r);
        const std::string text = SocketService::wireText(record);
        EXPECT_EQ(Json::parse(text), SocketService::wireMap(record));
        if (c.compact)
            EXPECT_EQ(text, toStd(jsonText(SocketService::wireMap(record))));
    }
    Json bad{{"id", "u2"}, {"type", "orderEvent"}, {"route", "add"}, {"content", "{not json"}};
    EXPECT_THROW(SocketService::wireText(SyncDataInfoEntity::fromJson(bad)), std::invalid_argument);
}

// Payment requests need the connection; the backend's answer reaches the payment service.
TEST_F(SocketServiceTest, PaymentRequestAndResult)
{
    signIn();
    startEngine();
    backend().post(QStringLiteral("socket"), Json{{"refuseConnections", true}});
    SocketService& socket = startSocket();
    const auto pay = outgoing(QStringLiteral("pay1"), QStringLiteral("payType"), QStringLiteral("add"),
                              Json{{"id", "pay1"}, {"orderId", "o1"}, {"payType", "wechatPay"},
                                   {"payTypeId", toStd(Utils::md5(QStringLiteral("s1001-scan_wechatPay")))},
                                   {"authCode", "134567890123456789"}, {"amount", 10.0}},
                              1);
    socket.sendPayEvent(pay);
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 设备已离线")));

    backend().post(QStringLiteral("socket"), Json{{"refuseConnections", false}});
    clock().advance(SocketService::checkIntervalMs);
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    struct Pay : PaySyncHooks {
        std::vector<PayStatusEntity> got;
        void onPayStatusEvent(const PayStatusEntity& s) override { got.push_back(s); }
    };
    auto payService = std::make_shared<Pay>();
    Registry::instance().put<PaySyncHooks>(payService);
    socket.sendPayEvent(pay);
    ASSERT_TRUE(waitReal([&] { return !payService->got.empty(); }));
    const Json result = payService->got.front().toJson();
    EXPECT_EQ(result["id"], "pay1");
    EXPECT_EQ(result["status"], "success");
}

// The sync time moves with every pushed change and is saved once, 60 s after the last of a
// burst; a "syncTime" push stores nothing.
TEST_F(SocketServiceTest, SyncTimeSavedOnceAfterABurst)
{
    signIn();
    SyncDataService& engine = startEngine();
    SocketService& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    for (int i = 1; i <= 10; ++i) {
        Json body{{"type", "syncTime"}, {"route", "patch"}, {"content", nullptr}, {"time", 1767225600000 + i}};
        backend().post(QStringLiteral("sync"), body);
    }
    ASSERT_TRUE(waitReal([&] { return socket.syncTime == 1767225600010; }));
    clock().advance(59999);
    EXPECT_EQ(PreferenceUtils::instance().getInteger(PreferencesKey::syncTime), 0);
    clock().advance(1);
    EXPECT_EQ(PreferenceUtils::instance().getInteger(PreferencesKey::syncTime), 1767225600010);
    EXPECT_EQ(count(QStringLiteral("syncData")), 0);
    EXPECT_EQ(engine.remainingCount.get(), 0);
}

// "sysLogEvent" asking for the database: the backend gets a consistent copy made with the
// engine's backup, holding the newest committed sale even while it sits in the WAL; the copy
// is gone afterwards and the log says what was sent.
TEST_F(SocketServiceTest, TheDatabaseUploadSendsAConsistentSnapshot)
{
    signIn();
    startEngine();
    auto& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    SqlDatabase::current().connection().execute(
        QStringLiteral("INSERT INTO syncData (id, type, syncType, isUp, route, content, createdAt) VALUES ('wal-sale', 'orderEvent', 'init', 1, 'closed', '{}', 1)"));
    QFile wal(AppPaths::databaseFile() + QStringLiteral("-wal"));
    ASSERT_GT(wal.size(), 0) << "the sale sits in the WAL";

    backend().post(QStringLiteral("emit"), Json{{"event", "sysLogEvent"}, {"payload", {{"content", {{"name", "database"}}}}}});
    ASSERT_TRUE(waitReal([&] { return logText().contains(QStringLiteral("database upload:")); }, 15000));
    EXPECT_TRUE(logText().contains(QStringLiteral("made with the backup API was sent"))) << logText().toStdString();
    const Json uploads = backend().get(QStringLiteral("http-calls?path=/netty/shop-cashier-log/upload"));
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["status"], 200);

    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(backend().socketUrl() + QStringLiteral("/files/uploaded-cash_data")))));
    ASSERT_TRUE(waitReal([&] { return reply->isFinished(); }));
    const QByteArray bytes = reply->readAll();
    ASSERT_TRUE(bytes.startsWith("SQLite format 3"));
    const QString received = QDir(dataDir()).filePath(QStringLiteral("received.db"));
    {
        QFile f(received);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    SqlConnection copy(received);
    const auto rows = copy.query(QStringLiteral("SELECT id FROM syncData WHERE id = 'wal-sale'"));
    EXPECT_EQ(rows.size(), 1u) << "the snapshot holds the committed sale";
    EXPECT_TRUE(QDir(QDir(AppPaths::cacheDir()).filePath(QStringLiteral("database-upload"))).entryList(QDir::Files).isEmpty());
}
