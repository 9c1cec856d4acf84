/*
 * Brings up the fixture's world for each test and offers the helpers that drive it. SetUp builds
 * on the base environment in order: backend, logger, database, then navigator; the engine and the
 * socket start only when a test asks for them. Network traffic needs the real event loop while
 * timers follow the virtual clock, so advanceWithNetwork alternates the two.
 */
#include "service/sync_test_env.h"
#include "utils/http/http_utils.h"
#include "utils/http/rsa_utils.h"
#include "utils/utils.h"

void SyncTestEnv::SetUp()
{
    TestEnv::SetUp();
    m_backend = DevBackend::shared();
    // A skip here returns from SetUp at once, leaving the logger and navigator pointers null;
    // TearDown still runs and uses none of them.
    if (!m_backend)
        GTEST_SKIP() << "stand-in backend not available";
    m_backend->reset();
    m_backend->useInSettings();
    m_logger = Registry::instance().put(std::make_shared<LoggerService>());
    SqlInit::init();
    std::vector<RouteEntry> routes;
    for (const char* r : {"/clerk/login", "/data-sync", "/main", "/order/payment"})
        routes.push_back({QString::fromLatin1(r), nullptr, nullptr});
    m_nav = Registry::instance().put(std::make_shared<Navigator>(std::move(routes)));
    m_nav->resetTo(QStringLiteral("/main"));
}

void SyncTestEnv::TearDown()
{
    // Null in tests that never started a socket.
    if (auto* s = SocketService::to())
        s->closeSocket();
    TestEnv::TearDown();
}

void SyncTestEnv::signIn(const QString& shopId)
{
    const QString account = QStringLiteral("13800000000"), macId = QStringLiteral("sync-test-mac");
    const QString pwd = Utils::md5(QStringLiteral("123456"));
    // The signature covers the already hashed password, with the fields in this fixed order.
    const QString sign = RsaUtils::encryptWithBackendKey(
        Utils::md5(QStringLiteral("account=%1&macId=%2&password=%3").arg(account, macId, pwd)).toLatin1());
    RequestArgs a;
    a.data = {{"account", toStd(account)}, {"password", toStd(pwd)}, {"macId", toStd(macId)}, {"sign", toStd(sign)}};
    const Json shops = runTask(HttpUtils::request(QStringLiteral("/netty/cashier/login/get-shop-list"), MethodType::post,
                                                  QStringLiteral("店员登陆"), a));
    // Stored before the second request is made; that one answers with the final token as a bare
    // string.
    PreferenceUtils::instance().saveString(PreferencesKey::temporaryToken, toQ(shops["token"].get<std::string>()));
    const Json token = runTask(HttpUtils::request(QStringLiteral("/netty/cashier/login/fill-shop-info/") + shopId, MethodType::post,
                                                  QStringLiteral("token 绑定店铺")));
    PreferenceUtils::instance().saveString(PreferencesKey::token, toQ(token.get<std::string>()));
}

SyncDataService& SyncTestEnv::startEngine()
{
    auto engine = std::make_shared<SyncDataService>();
    engine->init();
    return *Registry::instance().put(engine);
}

SocketService& SyncTestEnv::startSocket()
{
    auto socket = std::make_shared<SocketService>();
    // Registered before init, the reverse of startEngine, so a registry lookup during init finds
    // it.
    Registry::instance().put(socket);
    socket->init();
    return *socket;
}

void SyncTestEnv::advanceWithNetwork(qint64 ms, qint64 stepMs)
{
    // With ms 250 and stepMs 100 the clock moves 100, 100, then 50. stepMs must be above zero or
    // the loop never ends.
    for (qint64 t = 0; t < ms; t += stepMs) {
        QTest::qWait(5);
        clock().advance(std::min(stepMs, ms - t));
    }
    // Gives whatever the last step sent time to be answered.
    QTest::qWait(5);
}

Json SyncTestEnv::push(const QString& type, const QString& route, const Json& content, const QString& event)
{
    Json body = Json::object();
    body["type"] = toStd(type);
    body["route"] = toStd(route);
    body["content"] = content;
    if (!event.isEmpty())
        body["event"] = toStd(event);
    return backend().post(QStringLiteral("sync"), body);
}

SyncDataInfoEntity SyncTestEnv::outgoing(const QString& id, const QString& type, const QString& route, const Json& content,
                                         qint64 createdAt)
{
    Json r = Json::object();
    r["id"] = toStd(id);
    r["type"] = toStd(type);
    r["route"] = toStd(route);
    // Content travels as JSON text here, whereas push nests it as a value.
    r["content"] = toStd(jsonText(content));
    r["createdAt"] = createdAt;
    return SyncDataInfoEntity::fromJson(r);
}
