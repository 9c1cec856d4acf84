// The socket.io client against the stand-in backend's real socket.io server, and against a
// bare WebSocket server that speaks the protocol by hand (one that never pings).
#include "service/socket/socket_io_client.h"
#include "support/dev_backend.h"
#include "support/test_env.h"
#include <QTcpServer>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {
bool waitUntil(const std::function<bool()>& done, int ms = 5000) { return QTest::qWaitFor(done, ms); }

struct Recorder {
    QStringList log; // "connect", "disconnect: reason", "error: message", "event: name data"
    explicit Recorder(SocketIoClient& c)
    {
        QObject::connect(&c, &SocketIoClient::connected, [this] { log << QStringLiteral("connect"); });
        QObject::connect(&c, &SocketIoClient::disconnected, [this](const QString& r) { log << QStringLiteral("disconnect: ") + r; });
        QObject::connect(&c, &SocketIoClient::connectError, [this](const QString& m) { log << QStringLiteral("error: ") + m; });
        QObject::connect(&c, &SocketIoClient::eventReceived, [this](const QString& e, const Json& a) {
            log << QStringLiteral("event: ") + e + QLatin1Char(' ') + jsonText(a);
        });
    }
    bool has(const QString& entry) const { return log.contains(entry); }
    int count(const QString& entry) const { return int(log.count(entry)); }
};

Json socketOf(DevBackend* b, const QString& sid)
{
    const Json state = b->get(QStringLiteral("state"));
    for (const Json& s : state["sockets"])
        if (toQ(s.value("id", std::string())) == sid)
            return s;
    return Json();
}

Json eventsIn(DevBackend* b, const QString& event)
{
    return b->get(QStringLiteral("socket-events?dir=in&event=") + event);
}

SocketIoClient::Options optionsFor(const QString& url)
{
    SocketIoClient::Options o;
    o.url = url;
    o.extraHeaders = {{"io", "0f8e2c52-7d6b-4f3a-9b1e-2a4c6d8e0f13"}};
    return o;
}
} // namespace

class SocketIoClientTest : public TestEnv {};

// One connection: query and header arrive as sent, what was emitted before the connection is
// flushed after it in order with reals kept, and the server's events come in.
TEST_F(SocketIoClientTest, ConnectsFlushesTheBufferAndReceivesEvents)
{
    REQUIRE_DEV_BACKEND(backend);
    backend->reset();
    SocketIoClient client(optionsFor(backend->socketUrl()));
    Recorder rec(client);
    Json received;
    client.on(QStringLiteral("tokenFail"), [&](const Json& d) { received = d; });
    client.setQueryMap(Json{{"sign", "ab+c/d=="}, {"path", "APP"}, {"ver", "3.0.0"}});
    EXPECT_TRUE(client.connectUrl().endsWith(QStringLiteral("/socket.io/?EIO=4&transport=websocket&sign=ab%2Bc%2Fd%3D%3D&path=APP&ver=3.0.0")));

    client.emitEvent(QStringLiteral("shopSyncInit"), Json{{"time", 0}});
    client.emitEvent(QStringLiteral("eventNoticeReply"), Json{{"id", "r1"}, {"amount", 100.0}, {"name", "收银"}});
    EXPECT_EQ(client.bufferedCount(), 2);
    client.connectToServer();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); })) << rec.log.join('\n').toStdString();
    EXPECT_EQ(client.bufferedCount(), 0);
    EXPECT_GT(client.pingIntervalMs(), 0);

    const Json s = socketOf(backend, client.sid());
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["query"], (Json{{"sign", "ab+c/d=="}, {"path", "APP"}, {"ver", "3.0.0"}}));
    EXPECT_EQ(s["io"], "0f8e2c52-7d6b-4f3a-9b1e-2a4c6d8e0f13");

    // The sign is no token the server knows, so it answers with "tokenFail".
    ASSERT_TRUE(waitUntil([&] { return received.is_object(); }));
    EXPECT_EQ(received["message"], "invalid sign");

    Json sync, notice;
    ASSERT_TRUE(waitUntil([&] {
        sync = eventsIn(backend, QStringLiteral("shopSyncInit"));
        notice = eventsIn(backend, QStringLiteral("eventNoticeReply"));
        return sync.size() == 1 && notice.size() == 1;
    }));
    EXPECT_EQ(sync[0]["payload"], (Json{{"time", 0}}));
    EXPECT_EQ(notice[0]["payload"].dump(), R"({"id":"r1","amount":100.0,"name":"收银"})");
    EXPECT_LT(sync[0]["seq"].get<int>(), notice[0]["seq"].get<int>());
    EXPECT_FALSE(sync[0]["ack"].get<bool>()); // no acknowledgement asked for

    // A pushed event with several keys and a real.
    backend->post(QStringLiteral("emit"), Json{{"event", "memberEvent"}, {"payload", {{"content", {{"memberId", "mb5001"}}}, {"time", 5}}},
                                               {"socketId", toStd(client.sid())}});
    ASSERT_TRUE(waitUntil([&] { return rec.has(QStringLiteral(R"(event: memberEvent [{"content":{"memberId":"mb5001"},"time":5}])")); }));
}

// How the connection ends decides what follows: the server's "41" is final, a cut transport is
// reconnected with the query as it is then, a refused namespace is a connect error.
TEST_F(SocketIoClientTest, DisconnectReasonsAndReconnection)
{
    REQUIRE_DEV_BACKEND(backend);
    backend->reset();
    SocketIoClient client(optionsFor(backend->socketUrl()));
    Recorder rec(client);
    client.setQuery(QStringLiteral("sign=x&path=APP&ver=3.0.0"));
    client.connectToServer();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));

    // Transport cut without "41": reconnection after the first delay, with the new query.
    client.setQuery(QStringLiteral("sign=y&path=APP"));
    backend->post(QStringLiteral("drop-socket"), Json{{"mode", "close"}, {"socketId", toStd(client.sid())}});
    ASSERT_TRUE(waitUntil([&] { return rec.has(QStringLiteral("disconnect: transport close")); }));
    EXPECT_FALSE(client.isConnected());
    clock().advance(999);
    EXPECT_EQ(client.state(), SocketIoClient::State::disconnected);
    clock().advance(1);
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
    EXPECT_EQ(socketOf(backend, client.sid())["query"], (Json{{"sign", "y"}, {"path", "APP"}}));

    // The server sends us away: no reconnection of its own.
    backend->post(QStringLiteral("drop-socket"), Json{{"socketId", toStd(client.sid())}});
    ASSERT_TRUE(waitUntil([&] { return rec.has(QStringLiteral("disconnect: io server disconnect")); }));
    clock().advance(30000);
    QTest::qWait(100);
    EXPECT_EQ(client.state(), SocketIoClient::State::disconnected);
    EXPECT_EQ(rec.count(QStringLiteral("connect")), 2);

    // Refused by the server's middleware: "44" with its message.
    backend->post(QStringLiteral("socket"), Json{{"refuseConnections", true}});
    client.connectToServer();
    ASSERT_TRUE(waitUntil([&] { return rec.has(QStringLiteral("error: connection refused")); })) << rec.log.join('\n').toStdString();
    EXPECT_FALSE(client.isConnected());
    backend->post(QStringLiteral("socket"), Json{{"refuseConnections", false}});

    // Our own disconnect is final too.
    client.connectToServer();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
    const QString sid = client.sid();
    client.disconnectFromServer();
    EXPECT_TRUE(rec.has(QStringLiteral("disconnect: io client disconnect")));
    ASSERT_TRUE(waitUntil([&] {
        const Json events = eventsIn(backend, QStringLiteral("disconnect"));
        for (const Json& e : events)
            if (toQ(e.value("socketId", std::string())) == sid)
                return true;
        return false;
    }));
}

// What its sender sends again by itself goes out only on a live connection, never held for the
// next one (where it would arrive beside the sender's own copy).
TEST_F(SocketIoClientTest, SentOnlyWhileConnectedNeverHeldForTheNext)
{
    REQUIRE_DEV_BACKEND(backend);
    backend->reset();
    SocketIoClient client(optionsFor(backend->socketUrl()));
    Recorder rec(client);
    client.setQuery(QStringLiteral("sign=x&path=APP&ver=3.0.0"));
    EXPECT_FALSE(client.emitIfConnected(QStringLiteral("orderEvent"), Json{{"id", "u0"}}));
    client.connectToServer();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
    EXPECT_TRUE(client.emitIfConnected(QStringLiteral("orderEvent"), Json{{"id", "u1"}}));

    backend->post(QStringLiteral("drop-socket"), Json{{"mode", "close"}, {"socketId", toStd(client.sid())}});
    ASSERT_TRUE(waitUntil([&] { return rec.has(QStringLiteral("disconnect: transport close")); }));
    EXPECT_FALSE(client.emitIfConnected(QStringLiteral("orderEvent"), Json{{"id", "u2"}}));
    EXPECT_EQ(client.bufferedCount(), 0);
    clock().advance(1000);
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
    EXPECT_TRUE(client.emitIfConnected(QStringLiteral("orderEvent"), Json{{"id", "u3"}}));
    QStringList ids;
    ASSERT_TRUE(waitUntil([&] {
        ids.clear();
        for (const Json& e : eventsIn(backend, QStringLiteral("orderEvent")))
            ids << toQ(e["payload"].value("id", std::string()));
        return ids.contains(QStringLiteral("u3"));
    }));
    EXPECT_EQ(ids, (QStringList{"u1", "u3"}));

    EXPECT_EQ(rec.count(QStringLiteral("connect")), 2);
}

// No server at the address: a connect error each attempt, with growing delays.
TEST_F(SocketIoClientTest, UnreachableServerRetriesWithBackOff)
{
    QTcpServer probe; // a free port with nothing listening once closed
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    SocketIoClient client(optionsFor(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    Recorder rec(client);
    client.connectToServer();
    ASSERT_TRUE(waitUntil([&] { return rec.log.size() == 1; }));
    EXPECT_TRUE(rec.log[0].startsWith(QStringLiteral("error: "))) << rec.log[0].toStdString();
    clock().advance(1000); // first retry after 1 s
    ASSERT_TRUE(waitUntil([&] { return rec.log.size() == 2; }));
    clock().advance(1999); // the next one after 2 s
    QTest::qWait(50);
    EXPECT_EQ(rec.log.size(), 2);
    clock().advance(1);
    ASSERT_TRUE(waitUntil([&] { return rec.log.size() == 3; }));
    client.disconnectFromServer();
    clock().advance(60000);
    QTest::qWait(50);
    EXPECT_EQ(rec.log.size(), 3);
}

namespace {
// A WebSocket server speaking Engine.IO by hand: sends the open packet, accepts the namespace,
// records every frame, and pings only when told.
class HandServer : public QObject {
public:
    QWebSocketServer server{QStringLiteral("hand"), QWebSocketServer::NonSecureMode};
    QList<QWebSocket*> peers;
    QStringList frames;
    QStringList requests;
    QString namespaceAnswer = QStringLiteral("40{\"sid\":\"hand-1\"}");
    int pingInterval = 300;

    HandServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QWebSocketServer::newConnection, this, [this] {
            QWebSocket* ws = server.nextPendingConnection();
            peers << ws;
            requests << ws->requestUrl().toString() + QStringLiteral(" io=") + QString::fromLatin1(ws->request().rawHeader("io"));
            QObject::connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& f) {
                frames << f;
                if (f == QLatin1String("40"))
                    ws->sendTextMessage(namespaceAnswer);
            });
            ws->sendTextMessage(QStringLiteral(R"(0{"sid":"e1","upgrades":[],"pingInterval":%1,"pingTimeout":200,"maxPayload":1000000})")
                                    .arg(pingInterval));
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    void send(const QString& frame) { peers.last()->sendTextMessage(frame); }
};
} // namespace

// The ping time-out: a server that stops pinging is taken for gone after interval + time-out;
// each ping is answered and moves the deadline.
TEST_F(SocketIoClientTest, PingsAreAnsweredAndSilenceTimesOut)
{
    HandServer hand;
    SocketIoClient client(optionsFor(hand.url()));
    Recorder rec(client);
    int pings = 0;
    QObject::connect(&client, &SocketIoClient::ping, [&] { ++pings; });
    client.setQuery(QStringLiteral("sign=s&path=APP"));
    client.connectToServer();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
    EXPECT_EQ(client.sid(), QStringLiteral("hand-1"));
    ASSERT_EQ(hand.requests.size(), 1);
    EXPECT_TRUE(hand.requests[0].endsWith(QStringLiteral("/socket.io/?EIO=4&transport=websocket&sign=s&path=APP io=0f8e2c52-7d6b-4f3a-9b1e-2a4c6d8e0f13")))
        << hand.requests[0].toStdString();
    EXPECT_EQ(client.pingIntervalMs(), 300);

    clock().advance(400);
    hand.send(QStringLiteral("2"));
    ASSERT_TRUE(waitUntil([&] { return hand.frames.contains(QStringLiteral("3")); }));
    EXPECT_EQ(pings, 1);
    clock().advance(499); // 500 ms after the ping
    EXPECT_TRUE(client.isConnected());
    clock().advance(1);
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(rec.has(QStringLiteral("disconnect: ping timeout")));

    // Reconnected after the delay; a server event that asks for an ack gets an empty one.
    clock().advance(1000);
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
    EXPECT_EQ(hand.requests.size(), 2);
    hand.send(QStringLiteral(R"(4217["online",{"time":3}])"));
    ASSERT_TRUE(waitUntil([&] { return hand.frames.contains(QStringLiteral("4317[]")); }));
    EXPECT_TRUE(rec.has(QStringLiteral(R"(event: online [{"time":3}])")));
    // Events of another namespace and malformed frames are not ours.
    hand.send(QStringLiteral(R"(42/admin,["online",{}])"));
    hand.send(QStringLiteral("42{not json"));
    hand.send(QStringLiteral("42[1,2]"));
    QTest::qWait(100);
    EXPECT_EQ(rec.log.filter(QStringLiteral("event: ")).size(), 1);

    client.disconnectFromServer();
    ASSERT_TRUE(waitUntil([&] { return hand.frames.contains(QStringLiteral("41")); }));
}

// A namespace that answers "44" is a connect error with the server's message and no retry; a
// namespace that never answers times out.
TEST_F(SocketIoClientTest, RefusedOrSilentNamespace)
{
    HandServer hand;
    hand.namespaceAnswer = QStringLiteral(R"(44{"message":"not authorized"})");
    SocketIoClient client(optionsFor(hand.url()));
    Recorder rec(client);
    client.connectToServer();
    ASSERT_TRUE(waitUntil([&] { return !rec.log.isEmpty(); }));
    EXPECT_EQ(rec.log, QStringList{QStringLiteral("error: not authorized")});
    clock().advance(10000);
    QTest::qWait(50);
    EXPECT_EQ(hand.requests.size(), 1);

    hand.namespaceAnswer = QStringLiteral("6"); // anything but an answer
    hand.pingInterval = 60000;
    client.connectToServer();
    ASSERT_TRUE(waitUntil([&] { return hand.frames.count(QStringLiteral("40")) == 2; }));
    clock().advance(20000);
    EXPECT_TRUE(rec.has(QStringLiteral("error: timeout")));
    EXPECT_FALSE(client.isConnected());
}

// A message larger than any pushed change is dropped; the connection and the next message go on.
TEST_F(SocketIoClientTest, AnOversizedMessageIsDropped)
{
    HandServer hand;
    SocketIoClient client(optionsFor(hand.url()));
    Recorder rec(client);
    client.setQuery(QStringLiteral("sign=s&path=APP"));
    client.connectToServer();
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
    const QString huge(SocketIoClient::maxMessageChars, QLatin1Char('x'));
    hand.send(QStringLiteral(R"(42["memberEvent",{"name":"%1"}])").arg(huge));
    hand.send(QStringLiteral(R"(42["memberEvent",{"name":"small"}])"));
    ASSERT_TRUE(waitUntil([&] { return rec.has(QStringLiteral(R"(event: memberEvent [{"name":"small"}])")); }, 20000))
        << rec.log.join('\n').left(2000).toStdString();
    EXPECT_EQ(rec.log.filter(QStringLiteral("event: ")).size(), 1);
    EXPECT_TRUE(client.isConnected());
}
