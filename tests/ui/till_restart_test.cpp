// The real till program killed (SIGKILL) while the backend holds back its acknowledgements, then
// started again as a cashier starts it: what it stored reaches the backend, each record once
// applied, and a record acknowledged before the kill is never sent again; and the backend away
// and back while records wait. The till runs as a child process on a data directory signed in
// to the stand-in's shop; nothing calls into it.
#include "controller/sign_in_test_env.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "ui/till_child.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>

namespace {
class TillRestartTest : public SignInTestEnv {
protected:
    void TearDown() override
    {
        m_till.reset();
        SignInTestEnv::TearDown();
    }

    // A data directory as a signed-in till leaves it: the clerk's token, the terminal and the
    // shop's database; the first start downloads the shop's data itself.
    void prepareSignedInTill()
    {
        SqlInit::init();
        prefs().saveMap(PreferencesKey::terminal, Json{{"id", "t-restart"}, {"name", "POS-1"}, {"isAccept", 1}});
        signInOnline(demoAccount, demoPassword, "s1001");
        ASSERT_EQ(nav->currentRoute(), "/data-sync");
        m_dbPath = SqlDatabase::current().connection().path();
        ASSERT_TRUE(QFile::exists(m_dbPath));
    }

    // The till program as a cashier starts it, on this test's data directory and the stand-in.
    TillChildren& till()
    {
        if (!m_till)
            m_till = std::make_unique<TillChildren>(dataDir(), backend);
        return *m_till;
    }
    QProcess& startTill() { return till().start(); }
    QString tillOutput() { return till().output(); }

    // Read from the file the child writes (WAL: a reader never waits for the writer).
    std::vector<Json> outgoingRows()
    {
        SqlConnection c(m_dbPath);
        return c.query(QStringLiteral("SELECT id, type, content FROM syncData WHERE isUp = 1 ORDER BY createdAt"));
    }
    // Pushed records stored and not yet applied.
    int incomingRows()
    {
        SqlConnection c(m_dbPath);
        return int(c.query(QStringLiteral("SELECT id FROM syncData WHERE isUp = 0")).size());
    }
    int storedOrders(const QStringList& ids)
    {
        SqlConnection c(m_dbPath);
        int n = 0;
        for (const QString& id : ids)
            n += c.query(QStringLiteral("SELECT 1 FROM orders WHERE id = ?"), {toStd(id)}).size();
        return n;
    }
    // The till started on the signed-in data, once its socket is signed in at the stand-in.
    QProcess* startConnectedTill()
    {
        QProcess& p = startTill();
        if (!p.waitForStarted()) {
            ADD_FAILURE() << "the till did not start";
            return nullptr;
        }
        if (!waitFor([this] { return tillConnected(); }, 60000)) {
            ADD_FAILURE() << "the till never connected\n" << tillOutput().toStdString();
            return nullptr;
        }
        return &p;
    }
    bool tillConnected() { return till().connected(); }
    // A paid mini-app order pushed to the shop's tills; returns its id.
    QString pushOnlineOrder()
    {
        const Json r = backend->post(QStringLiteral("online-order"), Json{{"shopId", "s1001"}, {"lines", Json::array({Json::array({"rs011", 1})})}});
        EXPECT_EQ(r.value("sent", 0), 1) << r.dump();
        return toQ(r["payload"]["content"]["id"].get<std::string>());
    }
    // The acceptance uploads the stand-in took, by accepted order.
    std::map<QString, Json> acceptances()
    {
        std::map<QString, Json> m;
        for (const Json& u : backend->get(QStringLiteral("uploads?event=eventAcceptOrder")))
            m[toQ(u["content"]["id"].get<std::string>())] = u;
        return m;
    }
    bool waitFor(const std::function<bool()>& done, int ms = 30000) { return till().waitFor(done, ms); }

    QString m_dbPath;
    std::unique_ptr<TillChildren> m_till;
};
} // namespace

TEST_F(TillRestartTest, RecordsStoredBeforeAKillArriveAfterTheNextStartEachOnce)
{
    REQUIRE_BACKEND();
    prepareSignedInTill();
    if (HasFatalFailure())
        return;

    // First run: the start-up road downloads the shop and connects; an online order is taken
    // and its acceptance acknowledged.
    QProcess* first = startConnectedTill();
    ASSERT_NE(first, nullptr);
    const QString acked = pushOnlineOrder();
    ASSERT_TRUE(waitFor([&] { return acceptances().count(acked) && outgoingRows().empty(); })) << tillOutput().toStdString();

    // The backend stops acknowledging: another order is taken, its acceptance stored and sent,
    // unanswered; a third order pushed meanwhile is taken too (pushed orders never wait for an
    // acknowledgement), its acceptance stored behind the upload in flight. Then the till is killed.
    backend->post(QStringLiteral("socket"), Json{{"ackUploads", false}});
    const QStringList held{pushOnlineOrder(), pushOnlineOrder()};
    ASSERT_TRUE(waitFor([&] {
        return outgoingRows().size() == 2 && incomingRows() == 0 && acceptances().count(held[0]) && storedOrders(held) == 2;
    })) << Json(outgoingRows()).dump() << backend->get(QStringLiteral("uploads")).dump() << tillOutput().toStdString();
    ::kill(pid_t(first->processId()), SIGKILL);
    first->waitForFinished();
    ASSERT_EQ(first->exitStatus(), QProcess::CrashExit);
    const std::vector<Json> left = outgoingRows();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0]["type"], "eventAcceptOrder");
    EXPECT_EQ(left[1]["type"], "eventAcceptOrder");
    EXPECT_EQ(incomingRows(), 0);
    EXPECT_EQ(storedOrders(QStringList{acked} + held), 3);
    EXPECT_FALSE(acceptances().count(held[1])); // never sent by the first run

    // Second run, acknowledged again: the start-up road sends what the killed run left; nothing
    // else is asked of it.
    backend->post(QStringLiteral("socket"), Json{{"ackUploads", true}});
    QProcess& second = startTill();
    ASSERT_TRUE(second.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return acceptances().count(held[1]) && outgoingRows().empty() && incomingRows() == 0; }, 60000))
        << Json(outgoingRows()).dump() << tillOutput().toStdString();

    const auto arrived = acceptances();
    ASSERT_EQ(arrived.size(), 3u);
    for (const auto& [order, u] : arrived) {
        SCOPED_TRACE(order.toStdString());
        EXPECT_EQ(u["shops"], Json::array({"s1001"}));
        EXPECT_EQ(u["type"], "eventAcceptOrder");
    }
    // The record left stored came back under its own id: the backend applied it once.
    EXPECT_EQ(arrived.at(held[0])["id"], left[0]["id"]);
    // Acknowledged before the kill: never sent again.
    EXPECT_EQ(arrived.at(acked)["count"], 1);
    // The second run's own socket delivered the rest.
    EXPECT_NE(arrived.at(held[1])["socketId"], arrived.at(acked)["socketId"]);
    EXPECT_NE(arrived.at(held[0])["lastReceivedAt"], arrived.at(held[0])["receivedAt"]);
    EXPECT_EQ(storedOrders(QStringList{acked} + held), 3);
    EXPECT_TRUE(backend->get(QStringLiteral("protocol-errors?kind=upload")).empty());
    EXPECT_EQ(second.state(), QProcess::Running) << tillOutput().toStdString();
}

// The live socket cut by the server, which then goes away and comes back on the same port with
// the same data, while five acceptances wait in the till (the first in flight, unacknowledged):
// the new server gets each record exactly once, and each only after the one before it was
// acknowledged.
TEST_F(TillRestartTest, SocketLiveDropSendsEachQueuedRecordOnceAndOneAtATime)
{
    REQUIRE_BACKEND();
    prepareSignedInTill();
    if (HasFatalFailure())
        return;
    QProcess* till = startConnectedTill();
    ASSERT_NE(till, nullptr);

    backend->post(QStringLiteral("socket"), Json{{"ackUploads", false}});
    QStringList orders;
    for (int i = 0; i < 5; ++i)
        orders << pushOnlineOrder();
    ASSERT_TRUE(waitFor([&] { return outgoingRows().size() == 5 && storedOrders(orders) == 5 && !acceptances().empty(); }))
        << Json(outgoingRows()).dump() << tillOutput().toStdString();
    QStringList queued;
    for (const Json& r : outgoingRows())
        queued << toQ(r["id"].get<std::string>());

    backend->post(QStringLiteral("drop-socket"), Json{{"mode", "close"}});
    backend->kill();
    QTest::qWait(2500); // the till finds nobody there for a while
    ASSERT_TRUE(backend->startAgain()) << backend->error().toStdString();
    ASSERT_TRUE(waitFor([&] { return outgoingRows().empty(); }, 60000)) << Json(outgoingRows()).dump() << tillOutput().toStdString();
    QTest::qWait(1500); // a second copy would come within a second

    // The new server's log: every upload and every acknowledgement, in order.
    std::vector<std::pair<QString, bool>> log; // (record id, true: sent by the till)
    for (const Json& e : backend->get(QStringLiteral("socket-events"))) {
        const std::string event = e.value("event", std::string());
        const Json& p = e["payload"];
        if (e["dir"] == "in" && event == "eventAcceptOrder")
            log.emplace_back(toQ(p["id"].get<std::string>()), true);
        else if (e["dir"] == "out" && event == "eventNoticeReply")
            log.emplace_back(toQ(p["id"].get<std::string>()), false);
    }
    std::vector<std::pair<QString, bool>> expected;
    for (const QString& id : queued) {
        expected.emplace_back(id, true);
        expected.emplace_back(id, false);
    }
    EXPECT_EQ(log, expected) << backend->get(QStringLiteral("socket-events")).dump();
    EXPECT_EQ(till->state(), QProcess::Running) << tillOutput().toStdString();
}

// Killed right after the backend acknowledged a record: the next start sends it no more.
TEST_F(TillRestartTest, AKillRightAfterAnAcknowledgementSendsItNoMore)
{
    REQUIRE_BACKEND();
    prepareSignedInTill();
    if (HasFatalFailure())
        return;
    QProcess* first = startConnectedTill();
    ASSERT_NE(first, nullptr);

    const QString order = pushOnlineOrder();
    QElapsedTimer sinceAck;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        if (backend->get(QStringLiteral("socket-events?dir=out&event=eventNoticeReply")).empty())
            return false;
        sinceAck.start();
        return true;
    }, 30000)) << tillOutput().toStdString();
    // Killed the moment its row is gone: that must be soon after the acknowledgement (a delete
    // held back for a batch leaves the row for seconds, and the next start sends
    // the record again). The bound leaves room for a loaded machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outgoingRows().empty(); }, 1000)) << Json(outgoingRows()).dump();
    ::kill(pid_t(first->processId()), SIGKILL);
    const qint64 killedAfter = sinceAck.elapsed(); // before the wait for the process to be reaped
    first->waitForFinished();
    EXPECT_LT(killedAfter, 1000);
    ASSERT_EQ(acceptances().at(order)["count"], 1);

    // The next start: connected, replayed, and a fresh acceptance through afterwards.
    QProcess* second = startConnectedTill();
    ASSERT_NE(second, nullptr);
    const QString later = pushOnlineOrder();
    ASSERT_TRUE(waitFor([&] { return acceptances().count(later) && outgoingRows().empty(); })) << tillOutput().toStdString();
    EXPECT_EQ(acceptances().at(order)["count"], 1);
}
