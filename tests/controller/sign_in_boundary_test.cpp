// One sign-in's sync never runs into the next: a shop-A sign-in with uploads the backend does not
// acknowledge is lost (an HTTP 401, or the socket's "tokenFail"); the clerk then signs in to shop
// B. Nothing of shop A reaches the backend under shop B's sign-in, the shop-A rows stay stored and
// the switch warns with their count; back at shop A they go out, each once.
#include "api/user_api.h"
#include "controller/sign_in_test_env.h"
#include "service/socket/socket_service.h"
#include "service/sync/sign_in_sync.h"
#include "service/sync/sync_data_service.h"
#include "sql/data_owner.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include <QTest>

namespace {
class SignInBoundaryTest : public SignInTestEnv {
protected:
    void advance(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 100) {
            QTest::qWait(5);
            clock().advance(100);
        }
    }
    static SyncDataInfoEntity order(const QString& id, const QString& shopId, qint64 at)
    {
        Json r = Json::object();
        r["id"] = toStd(id);
        r["type"] = "orderEvent";
        r["route"] = "closed";
        r["content"] = toStd(jsonText(Json{{"id", toStd("o-" + id)}, {"shopId", toStd(shopId)}, {"status", "closed"}}));
        r["createdAt"] = at;
        return SyncDataInfoEntity::fromJson(r);
    }
    int storedOutgoing() const
    {
        const auto r = SqlDatabase::current().connection().query(QStringLiteral("SELECT COUNT(*) AS n FROM syncData WHERE isUp = 1"));
        return r.empty() ? -1 : r.front().value("n", -1);
    }
    // id -> the shops whose sign-in sent a copy
    std::map<QString, Json> uploadsByShop()
    {
        std::map<QString, Json> m;
        for (const Json& u : backend->get(QStringLiteral("uploads")))
            m[toQ(u["id"].get<std::string>())] = u["shops"];
        return m;
    }

    void run(const QString& how)
    {
        SqlInit::init();
        prefs().saveMap(PreferencesKey::terminal, Json{{"id", "t"}, {"name", "POS-1"}});
        signInOnline(demoAccount, demoPassword, "s1001");
        ASSERT_EQ(nav->currentRoute(), "/data-sync");
        EXPECT_EQ(DataOwner::shopId(), std::optional<QString>("s1001"));

        SignInSync::install();
        auto* engine = Registry::instance().put(std::make_shared<SyncDataService>());
        engine->init();
        auto* socket = Registry::instance().put(std::make_shared<SocketService>());
        socket->init();
        ASSERT_TRUE(advanceUntil([&] { return socket->isConnected.get(); }, 10000));
        backend->post(QStringLiteral("socket"), Json{{"ackUploads", false}});

        const qint64 t0 = clock().nowMs();
        for (int i = 1; i <= 3; ++i)
            engine->addSyncDataInfo(order(QStringLiteral("a%1").arg(i), "s1001", t0 + i));
        ASSERT_TRUE(advanceUntil([&] { return uploadsByShop().count("a1"); }, 10000));
        ASSERT_EQ(storedOutgoing(), 3);

        // The sign-in is lost.
        if (how == "401") {
            backend->post(QStringLiteral("faults"), Json{{"path", "/netty/cashier/login/get-by-token"}, {"status", 401}});
            auto call = user_api::getCashierInfo();
            runTask(call);
        } else {
            backend->post(QStringLiteral("emit"), Json{{"event", "tokenFail"}, {"payload", {{"message", "token expired"}}}});
        }
        ASSERT_TRUE(advanceUntil([&] { return nav->currentRoute() == "/clerk/login" && !socket->isConnected.get(); }, 10000));
        EXPECT_TRUE(engine->currentUploadId().isEmpty());
        EXPECT_EQ(engine->remainingCount.get(), 0);
        EXPECT_EQ(socket->socket()->bufferedCount(), 0);
        if (how == "tokenFail") {
            // As after a full sign-out: no preference says which shop the data is of; the data does.
            prefs().clear();
        }

        // Shop B: the warning names what shop A still has to send; meanwhile nothing reconnects.
        QStringList asked;
        ClerkLoginController::Prompts p;
        p.confirm = [this, &asked](QString title, QString message) -> QCoro::Task<std::optional<bool>> {
            asked << title + QLatin1Char('|') + message;
            advance(15000); // the cashier reads it; the socket's checks run
            co_return false;
        };
        auto* c = openSignIn();
        c->setPrompts(p);
        checkAccount(c, demoAccount, demoPassword);
        runTask(c->getToken(QStringLiteral("s2001")));
        EXPECT_EQ(asked, QStringList{"警告|本机还有3条数据未同步到服务器，切换店铺将清除这些数据，确认切换吗？"});
        EXPECT_EQ(nav->currentRoute(), "/clerk/login");
        EXPECT_EQ(storedOutgoing(), 3);
        EXPECT_FALSE(socket->isConnected.get());
        for (const auto& [id, shops] : uploadsByShop())
            EXPECT_EQ(shops, Json::array({"s1001"})) << id.toStdString();
        EXPECT_TRUE(backend->get(QStringLiteral("protocol-errors?kind=upload")).empty());

        // Back at shop A: the start-up replays the rows under its own sign-in, each arrives once.
        backend->post(QStringLiteral("socket"), Json{{"ackUploads", true}});
        prefs().saveMap(PreferencesKey::terminal, Json{{"id", "t"}, {"name", "POS-1"}});
        signInOnline(demoAccount, demoPassword, "s1001");
        ASSERT_EQ(nav->currentRoute(), "/data-sync");
        runTask(engine->initData());
        socket->connect();
        ASSERT_TRUE(advanceUntil([&] { return storedOutgoing() == 0; }, 30000));
        const auto arrived = uploadsByShop();
        ASSERT_EQ(arrived.size(), 3u);
        for (const auto& [id, shops] : arrived)
            EXPECT_EQ(shops, Json::array({"s1001"})) << id.toStdString();
        EXPECT_TRUE(backend->get(QStringLiteral("protocol-errors?kind=upload")).empty());
    }

    void TearDown() override
    {
        if (auto* s = SocketService::to())
            s->closeSocket();
        SignInTestEnv::TearDown();
    }
};
} // namespace

TEST_F(SignInBoundaryTest, ASignInLostByA401SendsNothingOfItsShopUnderTheNext)
{
    REQUIRE_BACKEND();
    run(QStringLiteral("401"));
}

TEST_F(SignInBoundaryTest, ASignInLostByTokenFailSendsNothingOfItsShopUnderTheNext)
{
    REQUIRE_BACKEND();
    run(QStringLiteral("tokenFail"));
}
