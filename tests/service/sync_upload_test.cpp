// The sync engine's upload against the stand-in backend: stored first, one record at a time,
// sent every second until acknowledged, deleted by the acknowledgement, replayed after a stop.
#include "service/sync_test_env.h"
#include "platform_service/install_settings.h"
#include "sql/service/sync_ack_journal.h"
#include "sql/service/sync_data_sql_service.h"
#include <QDir>
#include <QProcess>
#include <csignal>
#include <functional>

namespace {
const qint64 t0 = 1767225600000;

// A killed child's start: its registry on the parent's data directory, with preferences of its
// own (the parent's stay the parent's), and its database opened; more settings go in first.
void openChild(const QString& dir, const std::function<void(InstallSettings&)>& more = {})
{
    Registry::instance().clear();
    auto settings = std::make_shared<InstallSettings>();
    settings->dataDir = dir;
    settings->preferencesDir = dir + QStringLiteral("/child");
    if (more)
        more(*settings);
    Registry::instance().put(settings);
    Registry::instance().put(std::make_shared<LoggerService>());
    SqlInit::init();
}
} // namespace

class SyncUploadTest : public SyncTestEnv {
protected:
    QStringList stored()
    {
        QStringList ids;
        for (const Json& r : rows(QStringLiteral("SELECT id FROM syncData ORDER BY createdAt")))
            ids << toQ(r["id"].get<std::string>());
        return ids;
    }
    // Upload ids in the order the backend first got them, with how often each came.
    std::vector<std::pair<QString, int>> arrived()
    {
        Json up = uploads();
        std::vector<std::pair<QString, int>> out;
        std::sort(up.begin(), up.end(), [](const Json& a, const Json& b) { return a["seq"].get<int>() < b["seq"].get<int>(); });
        for (const Json& u : up)
            out.emplace_back(toQ(u["id"].get<std::string>()), u["count"].get<int>());
        return out;
    }
    // Runs this test program again as a child on this data directory, only the test of the
    // filter, and kills it with SIGKILL once it prints marker; false when it never did.
    bool killChildOnceItSays(const char* filter, const char* marker, const std::vector<std::pair<QString, QString>>& extraEnv = {})
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KV_SYNC_CHILD"), dataDir());
        for (const auto& [name, value] : extraEnv)
            env.insert(name, value);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(filter)});
        if (!child.waitForStarted())
            return false;
        QByteArray out;
        const bool said = waitReal([&] {
            out += child.readAllStandardOutput();
            return out.contains(marker);
        }, 20000);
        EXPECT_TRUE(said) << out.toStdString();
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        return said;
    }
    SyncDataInfoEntity order(const QString& id, qint64 at)
    {
        return outgoing(id, QStringLiteral("orderEvent"), QStringLiteral("closed"), Json{{"id", toStd(id)}, {"status", "closed"}, {"amount", 12.5}}, at);
    }
};

// Published while the socket is down: stored at once, the first one in flight with the queue
// paused; once connected they go out in publication order, each once and only after the
// previous one's acknowledgement, which deletes its row at once.
TEST_F(SyncUploadTest, PublishedOfflineGoesOutInOrderOnceConnected)
{
    signIn();
    SyncDataService& engine = startEngine();
    for (int i = 1; i <= 3; ++i)
        engine.addSyncDataInfo(order(QStringLiteral("o%1").arg(i), t0 + i));
    EXPECT_EQ(stored(), (QStringList{"o1", "o2", "o3"})); // written before anything is sent
    EXPECT_EQ(engine.currentUploadId(), QStringLiteral("o1"));
    EXPECT_TRUE(engine.queue().isPaused());
    EXPECT_EQ(engine.remainingCount.get(), 2); // the one in flight is not counted
    advanceWithNetwork(5000);
    EXPECT_TRUE(uploads().empty());

    SocketService& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    // Virtual time stands: the connection itself sends the first, each acknowledgement the next.
    ASSERT_TRUE(waitReal([&] { return arrived().size() == 3 && engine.currentUploadId().isEmpty(); }, 10000));
    EXPECT_EQ(arrived(), (std::vector<std::pair<QString, int>>{{"o1", 1}, {"o2", 1}, {"o3", 1}}));
    EXPECT_TRUE(stored().isEmpty());
    std::vector<std::pair<std::string, std::string>> wire; // (direction, record id), in order
    for (const Json& e : backend().get(QStringLiteral("socket-events")))
        if ((e["dir"] == "in" && e["event"] == "orderEvent") || (e["dir"] == "out" && e["event"] == "eventNoticeReply"))
            wire.emplace_back(e["dir"].get<std::string>(), e["payload"]["id"].get<std::string>());
    EXPECT_EQ(wire, (std::vector<std::pair<std::string, std::string>>{
                        {"in", "o1"}, {"out", "o1"}, {"in", "o2"}, {"out", "o2"}, {"in", "o3"}, {"out", "o3"}}));
    advanceWithNetwork(3000);
    EXPECT_EQ(engine.remainingCount.get(), 0);
}

// Without an acknowledgement the record goes out at once, then every second, and holds the
// queue; a stray acknowledgement changes nothing; the right one frees the queue, a second one is
// harmless.
TEST_F(SyncUploadTest, ResentEverySecondUntilItsOwnAcknowledgement)
{
    signIn();
    SyncDataService& engine = startEngine();
    SocketService& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    backend().post(QStringLiteral("socket"), Json{{"ackUploads", false}});
    engine.addSyncDataInfo(order(QStringLiteral("a1"), t0));
    engine.addSyncDataInfo(order(QStringLiteral("a2"), t0 + 1));
    advanceWithNetwork(3500);
    ASSERT_EQ(arrived().size(), 1u);
    EXPECT_EQ(arrived()[0], (std::pair<QString, int>{"a1", 4}));

    const Json sid = backend().get(QStringLiteral("state"))["sockets"][0]["id"];
    backend().post(QStringLiteral("emit"), Json{{"event", "eventNoticeReply"}, {"payload", {{"id", "a2"}, {"time", 1}}}, {"socketId", sid}});
    advanceWithNetwork(2000);
    EXPECT_EQ(engine.currentUploadId(), QStringLiteral("a1"));
    EXPECT_EQ(arrived().size(), 1u);

    backend().post(QStringLiteral("emit"), Json{{"event", "eventNoticeReply"}, {"payload", {{"id", "a1"}, {"time", 2}}}, {"socketId", sid}});
    ASSERT_TRUE(advanceUntil([&] { return engine.currentUploadId() == QLatin1String("a2"); }, 3000));
    backend().post(QStringLiteral("emit"), Json{{"event", "eventNoticeReply"}, {"payload", {{"id", "a1"}, {"time", 3}}}, {"socketId", sid}});
    advanceWithNetwork(3000);
    EXPECT_EQ(engine.currentUploadId(), QStringLiteral("a2"));
    EXPECT_EQ(stored(), QStringList{"a2"});
}

// A record that can never be acknowledged (a type that is not uploaded, content that is not
// JSON) is logged and set aside, stays stored, and does not hold the next one back. It is
// marked in its row with its reason: nothing that waits for what is unsent (the exit sync, the
// sign-out's and the terminal removal's counts) counts it, and a restart passes it over.
TEST_F(SyncUploadTest, UnsendableRecordsAreSetAside)
{
    signIn();
    SyncDataService& engine = startEngine();
    SocketService& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    engine.addSyncDataInfo(outgoing(QStringLiteral("x1"), QStringLiteral("shop"), QStringLiteral("add"), Json::object(), t0));
    auto bad = order(QStringLiteral("x2"), t0 + 1);
    bad.content = QStringLiteral("{not json");
    engine.addSyncDataInfo(bad);
    engine.addSyncDataInfo(order(QStringLiteral("x3"), t0 + 2));
    ASSERT_TRUE(advanceUntil([&] { return arrived().size() == 1 && engine.currentUploadId().isEmpty(); }, 10000));
    EXPECT_EQ(arrived()[0].first, QStringLiteral("x3"));
    EXPECT_EQ(engine.setAsideIds(), (std::set<QString>{"x1", "x2"}));
    advanceWithNetwork(3000);
    EXPECT_EQ(stored(), (QStringList{"x1", "x2"}));
    EXPECT_TRUE(logText().contains(QStringLiteral("x1 set aside"))) << logText().toStdString();
    const auto marks = rows(QStringLiteral("SELECT syncType, setAsideReason FROM syncData ORDER BY createdAt"));
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(Json(marks), (Json{{{"syncType", "setAside"}, {"setAsideReason", "upload: its type \"shop\" is never uploaded"}},
                                 {{"syncType", "setAside"}, {"setAsideReason", "upload: its content is not JSON"}}}));
    EXPECT_EQ(engine.unsentCount(), 0);
    EXPECT_EQ(runTask(engine.pendingUploadCount()), 0);
    SyncDataSqlService table;
    const auto counts = runTask(table.counts());
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->setAside, 2);

    // The next start: passed over, counted as set aside, never sent.
    engine.stopSync();
    runTask(engine.initData());
    advanceWithNetwork(3000);
    EXPECT_TRUE(logText().contains(QStringLiteral("0 outgoing and 0 incoming stored record(s), 2 set aside"))) << logText().toStdString();
    EXPECT_EQ(arrived().size(), 1u);
    EXPECT_EQ(engine.unsentCount(), 0);
    EXPECT_EQ(stored(), (QStringList{"x1", "x2"}));
}

// The remaining count shows the tasks behind the record in flight.
TEST_F(SyncUploadTest, RemainingCountLeavesOutTheRecordInFlight)
{
    SyncDataService& engine = startEngine();
    engine.addSyncDataInfo(order(QStringLiteral("c1"), t0));
    EXPECT_EQ(engine.remainingCount.get(), 1);
    clock().advance(1000); // the task ended at once; the queue reports a second later
    EXPECT_EQ(engine.currentUploadId(), QStringLiteral("c1"));
    EXPECT_EQ(engine.remainingCount.get(), 0);
    engine.addSyncDataInfo(order(QStringLiteral("c2"), t0 + 1));
    EXPECT_EQ(engine.remainingCount.get(), 1);
    clock().advance(3000); // held back by the upload in flight
    EXPECT_EQ(engine.remainingCount.get(), 1);
    runTask(engine.delSyncDataInfoById(QStringLiteral("c1")));
    clock().advance(1000); // the next tick resumes: c2 starts
    EXPECT_EQ(engine.currentUploadId(), QStringLiteral("c2"));
    clock().advance(1000);
    EXPECT_EQ(engine.remainingCount.get(), 0);
}

// Sign-out drops what is queued and forgets the record in flight; the rows stay and go out
// after the next replay, never in the earlier session's resend timer.
TEST_F(SyncUploadTest, SignOutStopsUploadsAndKeepsTheRows)
{
    SyncDataService& engine = startEngine();
    engine.addSyncDataInfo(order(QStringLiteral("s1"), t0));
    engine.addSyncDataInfo(order(QStringLiteral("s2"), t0 + 1));
    EXPECT_EQ(runTask(engine.pendingUploadCount()), 2);
    engine.stopSync();
    EXPECT_TRUE(engine.currentUploadId().isEmpty());
    EXPECT_FALSE(engine.queue().isPaused());
    EXPECT_EQ(engine.remainingCount.get(), 0);
    EXPECT_EQ(runTask(engine.pendingUploadCount()), 2);

    signIn();
    SocketService& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    advanceWithNetwork(3000);
    EXPECT_TRUE(uploads().empty());
    runTask(engine.initData());
    ASSERT_TRUE(advanceUntil([&] { return arrived().size() == 2 && engine.currentUploadId().isEmpty(); }, 10000));
    EXPECT_EQ(arrived(), (std::vector<std::pair<QString, int>>{{"s1", 1}, {"s2", 1}}));
}

// A stop in the middle: the next start queues the stored uploads and incoming records in
// "createdAt" order, without storing them again; a second replay in the same run adds nothing.
TEST_F(SyncUploadTest, ReplayAfterAStop)
{
    {
        SyncDataService& engine = startEngine();
        engine.addSyncDataInfo(order(QStringLiteral("r2"), t0 + 2));
        engine.addSyncDataInfo(order(QStringLiteral("r1"), t0 + 1));
        Registry::instance().remove<SyncDataService>();
    }
    signIn();
    SyncDataService& engine = startEngine();
    runTask(engine.initData());
    runTask(engine.initData());
    EXPECT_EQ(count(QStringLiteral("syncData")), 2); // not stored again
    EXPECT_EQ(engine.currentUploadId(), QStringLiteral("r1"));
    EXPECT_EQ(engine.remainingCount.get(), 1);
    SocketService& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    ASSERT_TRUE(advanceUntil([&] { return arrived().size() == 2 && engine.currentUploadId().isEmpty(); }, 10000));
    EXPECT_EQ(arrived(), (std::vector<std::pair<QString, int>>{{"r1", 1}, {"r2", 1}}));
}

// A journal of acknowledgements that cannot be written stops nothing: each row is deleted before
// the next record goes out instead, and the log says why once.
TEST_F(SyncUploadTest, WithoutItsJournalUploadsGoOnAndTheLogSaysWhy)
{
    ASSERT_TRUE(QDir().mkpath(SyncAckJournal::pathFor(SqlDatabase::current().path()))); // a folder: no file can be made
    signIn();
    SyncDataService& engine = startEngine();
    for (int i = 1; i <= 3; ++i)
        engine.addSyncDataInfo(order(QStringLiteral("j%1").arg(i), t0 + i));
    SocketService& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    ASSERT_TRUE(waitReal([&] { return engine.currentUploadId().isEmpty() && engine.unsentCount() == 0; }, 10000));
    EXPECT_EQ(arrived(), (std::vector<std::pair<QString, int>>{{"j1", 1}, {"j2", 1}, {"j3", 1}}));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(logText().count(QStringLiteral("could not be put on the journal")), 1) << logText().toStdString();
}

// The till killed in a run of uploads while the rows of two acknowledged records could not be
// deleted (the database refused, as when another writer holds it): they are not sent again after
// the next start, and the record in flight is.
TEST_F(SyncUploadTest, AKillNineInARunSendsNothingAcknowledgedAgain)
{
    if (qEnvironmentVariableIsSet("KV_SYNC_CHILD"))
        GTEST_SKIP();
    signIn();
    backend().post(QStringLiteral("socket"), Json{{"ackDelayMs", 300}}); // the parent's time to kill, once k3 is out
    ASSERT_TRUE(killChildOnceItSays("SyncUploadChild.UploadARunAndWait", "k3 in flight",
                                    {{QStringLiteral("KV_SYNC_CHILD_TOKEN"), PreferenceUtils::instance().getString(PreferencesKey::token)},
                                     {QStringLiteral("KV_SYNC_CHILD_BACKEND"), QString::number(backend().port())},
                                     {QStringLiteral("KV_SYNC_CHILD_KEY"), backend().publicKeyFile()}}));
    EXPECT_EQ(stored(), (QStringList{"k1", "k2", "k3"})) << "the rows were deleted after all";

    SqlDatabase::current().connection().exec(QStringLiteral("DROP TRIGGER keep")); // the database takes writes again
    SqlInit::init(); // the next start opens the database
    backend().post(QStringLiteral("socket"), Json{{"ackDelayMs", 0}});
    SyncDataService& engine = startEngine();
    runTask(engine.initData());
    SocketService& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    ASSERT_TRUE(advanceUntil([&] { return engine.currentUploadId().isEmpty() && engine.unsentCount() == 0; }, 10000));
    EXPECT_EQ(arrived(), (std::vector<std::pair<QString, int>>{{"k1", 1}, {"k2", 1}, {"k3", 2}}));
    EXPECT_TRUE(stored().isEmpty());
}

// The till killed right after a sale was published off line: the sale reaches the backend once
// after the next start. The child is this test program, re-run on the same data directory.
TEST_F(SyncUploadTest, SurvivesAKillNine)
{
    if (qEnvironmentVariableIsSet("KV_SYNC_CHILD"))
        GTEST_SKIP();
    ASSERT_TRUE(killChildOnceItSays("SyncUploadChild.PublishAndWait", "published"));

    signIn();
    SyncDataService& engine = startEngine();
    runTask(engine.initData());
    SocketService& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    ASSERT_TRUE(advanceUntil([&] { return !arrived().empty() && engine.currentUploadId().isEmpty(); }, 10000));
    EXPECT_EQ(arrived(), (std::vector<std::pair<QString, int>>{{"sale-1", 1}}));
    const Json up = uploads();
    EXPECT_EQ(up[0]["content"]["amount"].dump(), "12.5");
}

// The child of SurvivesAKillNine: publishes a sale off line on the parent's data directory and
// waits to be killed.
TEST(SyncUploadChild, PublishAndWait)
{
    const QString dir = qEnvironmentVariable("KV_SYNC_CHILD");
    if (dir.isEmpty())
        GTEST_SKIP() << "run by SurvivesAKillNine";
    openChild(dir);
    auto engine = std::make_shared<SyncDataService>();
    engine->init();
    Registry::instance().put(engine);
    Json r{{"id", "sale-1"}, {"type", "orderEvent"}, {"route", "closed"}, {"content", R"({"id":"sale-1","amount":12.5})"}, {"createdAt", 1767225600000}};
    engine->addSyncDataInfo(SyncDataInfoEntity::fromJson(r));
    std::printf("published\n");
    std::fflush(stdout);
    QTest::qWait(60000);
}

// The child of AKillNineInARunSendsNothingAcknowledgedAgain: signed in on the parent's data
// directory and backend, on a database that refuses deletes from the sync table, uploads three
// records and waits to be killed once the third is on its way.
TEST(SyncUploadChild, UploadARunAndWait)
{
    const QString dir = qEnvironmentVariable("KV_SYNC_CHILD");
    if (dir.isEmpty() || !qEnvironmentVariableIsSet("KV_SYNC_CHILD_TOKEN"))
        GTEST_SKIP() << "run by AKillNineInARunSendsNothingAcknowledgedAgain";
    openChild(dir, [](InstallSettings& settings) {
        const QString port = qEnvironmentVariable("KV_SYNC_CHILD_BACKEND");
        settings.backendUrl = QStringLiteral("http://127.0.0.1:%1/web-netty").arg(port);
        settings.socketUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
        settings.rsaPublicKeyFile = qEnvironmentVariable("KV_SYNC_CHILD_KEY");
    });
    SqlDatabase::current().connection().exec(
        QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON syncData BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
    PreferenceUtils::instance().saveString(PreferencesKey::token, qEnvironmentVariable("KV_SYNC_CHILD_TOKEN"));
    auto engine = std::make_shared<SyncDataService>();
    engine->init();
    Registry::instance().put(engine);
    for (int i = 1; i <= 3; ++i) {
        const std::string id = "k" + std::to_string(i);
        Json r{{"id", id}, {"type", "orderEvent"}, {"route", "closed"}, {"content", Json{{"id", id}, {"amount", 12.5}}.dump()},
               {"createdAt", 1767225600000 + i}};
        engine->addSyncDataInfo(SyncDataInfoEntity::fromJson(r));
    }
    auto socket = std::make_shared<SocketService>();
    Registry::instance().put(socket);
    socket->init();
    if (!QTest::qWaitFor([&] { return engine->currentUploadId() == QLatin1String("k3"); }, 20000))
        return;
    std::printf("k3 in flight\n");
    std::fflush(stdout);
    QTest::qWait(60000);
}
