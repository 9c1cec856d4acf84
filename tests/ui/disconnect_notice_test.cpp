// The connection to the backend lost while the cashier screen is up, the till as a cashier meets
// it against the stand-in: one notice however often reconnecting fails, uploads going out again
// by themselves once the backend is back, and a new notice only for a new connection lost.
#include "components/startup/network_disconnect_dialog.h"
#include "service/socket/socket_service.h"
#include "service/sync/sync_data_service.h"
#include "service/sync/sync_publish.h"
#include "ui/till_flow_env.h"

namespace {
class DisconnectNoticeTest : public TillFlowEnv {
protected:
    static std::vector<NetworkDisconnectDialog*> notices()
    {
        std::vector<NetworkDisconnectDialog*> r;
        for (DialogMask* m : DialogHost::openDialogs())
            if (auto* d = qobject_cast<NetworkDisconnectDialog*>(m->content()))
                r.push_back(d);
        return r;
    }
    size_t refusedConnections() { return backend->get(QStringLiteral("socket-events?event=connect_error")).size(); }
    bool uploaded(const QString& id)
    {
        const Json u = backend->get(QStringLiteral("uploads"));
        return std::any_of(u.begin(), u.end(), [&](const Json& e) { return e["id"] == id.toStdString(); });
    }
};
} // namespace

TEST_F(DisconnectNoticeTest, ALostConnectionShowsOneNoticeAndUploadsResumeOnReconnect)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    SocketService* socket = SocketService::to();
    ASSERT_NE(socket, nullptr);
    ASSERT_TRUE(waitFor([socket] { return socket->isConnected.get(); }));
    EXPECT_TRUE(notices().empty());

    // The backend goes away: the notice opens over the cashier screen.
    backend->post(QStringLiteral("socket"), Json{{"refuseConnections", true}});
    backend->post(QStringLiteral("drop-socket"), Json::object());
    ASSERT_TRUE(waitFor([] { return notices().size() == 1; }));
    picture("network_disconnect_notice");
    auto* shown = notices().front();
    EXPECT_TRUE(shown->isVisible());
    const QList<QLabel*> texts = shown->findChildren<QLabel*>();
    QStringList lines;
    for (QLabel* l : texts)
        if (!l->text().isEmpty())
            lines << l->text();
    EXPECT_EQ(lines, (QStringList{"已与服务器断开连接,请检查网络!", "收银端部分功能不可用"}));

    // A change made meanwhile is stored; failing reconnects add no second notice.
    const SyncDataInfoEntity record = SyncPublish::record(QStringLiteral("orderEvent"), QStringLiteral("closed"),
                                                          Json{{"id", "o-offline"}, {"shopId", "s1001"}, {"status", "closed"}});
    ASSERT_TRUE(SyncPublish::commit({}, {record}, QStringLiteral("an order closed off line")));
    const size_t refused = refusedConnections();
    ASSERT_TRUE(waitFor([&] { return refusedConnections() >= refused + 2; }, 30000));
    EXPECT_EQ(notices().size(), 1u);
    EXPECT_FALSE(uploaded(*record.id));

    // The backend is back: the record goes out without anyone touching the notice.
    backend->post(QStringLiteral("socket"), Json{{"refuseConnections", false}});
    ASSERT_TRUE(waitFor([&] { return uploaded(*record.id); }, 30000)) << lastToasts().toStdString();
    EXPECT_TRUE(socket->isConnected.get());
    EXPECT_TRUE(toastSink->toasts.contains(QStringLiteral("success: 网络连接成功"))) << lastToasts().toStdString();
    EXPECT_EQ(notices().size(), 1u);

    // Confirmed, and the next connection lost shows it again, once.
    tap(shown->confirmButton());
    ASSERT_TRUE(waitFor([] { return notices().empty(); }));
    backend->post(QStringLiteral("drop-socket"), Json::object());
    ASSERT_TRUE(waitFor([] { return notices().size() == 1; }));
    ASSERT_TRUE(waitFor([socket] { return socket->isConnected.get(); }, 30000));
    QTest::qWait(50);
    EXPECT_EQ(notices().size(), 1u);
}

// The backend ends the sign-in ("tokenFail") while the notice is up: the sign-in page comes
// without it.
TEST_F(DisconnectNoticeTest, ASignOutClosesTheNotice)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    SocketService* socket = SocketService::to();
    ASSERT_NE(socket, nullptr);
    ASSERT_TRUE(waitFor([socket] { return socket->isConnected.get(); }));
    backend->post(QStringLiteral("drop-socket"), Json::object());
    ASSERT_TRUE(waitFor([] { return notices().size() == 1; }));
    ASSERT_TRUE(waitFor([socket] { return socket->isConnected.get(); }, 30000));

    const Json sid = backend->get(QStringLiteral("state"))["sockets"][0]["id"];
    backend->post(QStringLiteral("emit"), Json{{"event", "tokenFail"}, {"payload", {{"message", "invalid sign"}}}, {"socketId", sid}});
    ASSERT_TRUE(waitFor([this] { return nav->currentRoute() == "/clerk/login"; }));
    ASSERT_TRUE(waitFor([] { return notices().empty(); }));
    // The flag drops once the closed notice's task resumes, which may be a turn of events later.
    EXPECT_TRUE(waitFor([socket] { return !socket->isShowDialog; }));
    picture("sign_in_after_token_fail");
}
