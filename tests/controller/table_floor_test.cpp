// The table floor headless: its reload from the local tables and the backend, the debounce, the
// counts and filters, opening and closing tables.
#include "controller/table_test_env.h"
#include "api/user_api.h"
#include "platform_service/install_settings.h"
#include "support/dev_backend.h"
#include "utils/async_utils.h"
#include <QTest>
#include <QTimer>

namespace {
const qint64 kHour = 3600000;
}

// Fixture with two backend set-ups, one that answers and one that refuses connections. Either is
// chosen before startFloor(), so that the floor's first look-ups already go to the right address.
class TableFloorTest : public TableTestEnv {
protected:
    // Signs in at the stand-in backend's restaurant (its table rt03 has an open order there).
    bool useBackend()
    {
        // Without a backend the result is false, which the calling test turns into a skip rather
        // than a failure.
        backend = DevBackend::shared();
        if (!backend)
            return false;
        backend->reset();
        backend->useInSettings();
        auto& prefs = PreferenceUtils::instance();
        const Json shops = runTask(user_api::getShopList(QStringLiteral("13800000000"), QStringLiteral("123456"), QStringLiteral("mac-tables")));
        if (!shops.is_object())
            return false;
        // Signing in takes two steps: the token that comes with the shop list is stored as the
        // temporary one before the shop is bound, and the token returned by the binding then
        // becomes the session's.
        prefs.saveString(PreferencesKey::temporaryToken, toQ(shops["token"].get<std::string>()));
        const auto token = runTask(user_api::bindShopInfoByToken(QStringLiteral("s1001")));
        if (!token)
            return false;
        prefs.saveString(PreferencesKey::token, *token);
        return true;
    }
    // Nothing answers there: every call fails to connect.
    static void unreachable()
    {
        // Works on a copy of the current settings, so everything but the address stays as it was.
        auto s = std::make_shared<InstallSettings>(InstallSettings::current());
        s->backendUrl = QStringLiteral("http://127.0.0.1:9/web-netty");
        Registry::instance().put(s);
    }
    // Runs the event loop while virtual time moves (the HTTP retries wait on the clock) until
    // done() holds or 20 s of real time have passed.
    template <class F> bool waitVirtual(F done)
    {
        // Each 5 ms of real time moves the clock by 500 ms, so a retry delay of 10 virtual seconds
        // passes in about 100 ms. Returns false when done() still does not hold at the limit.
        QTimer pump;
        pump.setInterval(5);
        QObject::connect(&pump, &QTimer::timeout, [this] { clock().advance(500); });
        pump.start();
        return QTest::qWaitFor(done, 20000);
    }
    DevBackend* backend = nullptr;
};

// The reload for each kind of table: stored state, local order, backend order.
TEST_F(TableFloorTest, ReloadTakesOnlyTablesOccupiedWithTheirOpenOrder)
{
    if (!useBackend())
        GTEST_SKIP() << "stand-in backend not available";
    const qint64 now = clock().nowMs();
    storeTable({{"id", "t1"}, {"name", "T1"}, {"sort", 1}});
    storeTable({{"id", "t2"}, {"name", "T2"}, {"sort", 2}});
    // Due in an hour, so the free table shows as reserved; r3 below was due two hours ago and no
    // longer marks its table.
    storeReservation({{"id", "r2"}, {"tableId", "t2"}, {"theDay", toStd(today(now))}, {"accurateTime", now + kHour}});
    storeTable({{"id", "t3"}, {"name", "T3"}, {"sort", 3}});
    storeReservation({{"id", "r3"}, {"tableId", "t3"}, {"theDay", toStd(today(now))}, {"accurateTime", now - 2 * kHour}});
    storeTable({{"id", "t4"}, {"name", "T4"}, {"sort", 4}});
    storeOpenOrder("t4", "stale-4"); // a table stored free with an open order: stale
    storeTable({{"id", "t5"}, {"name", "T5"}, {"sort", 5}, {"status", "opening"}});
    storeOpenOrder("t5", "o5", {{"payAmount", 30.5}});
    storeTable({{"id", "rt01"}, {"name", "A01"}, {"sort", 6}, {"status", "opening"}});
    storeOpenOrder("rt01", "done-1", {{"status", "closed"}}); // settled: not the table's order
    // Stored as occupied with no local order, so the order can only come from the backend.
    storeTable({{"id", "rt03"}, {"name", "A03"}, {"sort", 7}, {"status", "opening"}});

    TableController& t = startFloor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.tableOrderMap.contains("rt03"); }, 10000)) << "the backend's open order is adopted";

    // "*" stands for an order whose id the backend chooses; the wait above has already shown that
    // there is one.
    struct Case {
        const char* id;
        const char* shown;
        const char* order; // the order the floor holds, "" for none
    } cases[] = {
        {"t1", "closed", ""},        {"t2", "subscribe", ""}, {"t3", "closed", ""},   {"t4", "closed", ""},
        {"t5", "opening", "o5"},     {"rt01", "opening", ""}, {"rt03", "opening", "*"},
    };
    for (const auto& c : cases) {
        const auto table = t.tableById(QString::fromUtf8(c.id));
        ASSERT_TRUE(table) << c.id;
        EXPECT_EQ(table->status, QString::fromUtf8(c.shown)) << c.id;
        const auto order = t.masterOrderOf(QString::fromUtf8(c.id));
        if (!*c.order)
            EXPECT_FALSE(order) << c.id;
        else if (*c.order != '*')
            EXPECT_EQ(order ? order->id : QString(), QString::fromUtf8(c.order)) << c.id;
    }
    // What the floor adopted from the backend is stored for the next reload.
    EXPECT_EQ(count("SELECT count(*) FROM orders WHERE tableId = 'rt03' AND status = 'opening'"), 1);
    EXPECT_EQ(rows("SELECT status FROM tables WHERE id = 't2'")[0]["status"], "closed") << "the reserved mark is never stored";
    EXPECT_EQ(rows("SELECT status FROM tableSubscribe WHERE id = 'r3'")[0]["status"], "waitEffectuate") << "expiry is never stored";
    // Open are t5, rt01 and rt03; closed are t1, t3 and t4; reserved is t2. Only t5 and rt03 hold
    // an order, so two wait for payment although three tables are open.
    EXPECT_EQ(t.state.openingCount.get(), 3);
    EXPECT_EQ(t.state.closedCount.get(), 3);
    EXPECT_EQ(t.state.subscribeCount.get(), 1);
    EXPECT_EQ(t.state.waitOrderCount.get(), 2);
}

TEST_F(TableFloorTest, AnUnreachableBackendLeavesTheTableWithoutOrderAndRefusesOpening)
{
    // Has to come before startFloor(), whose look-up for rt03 must meet the dead address.
    unreachable();
    storeTable({{"id", "rt03"}, {"name", "A03"}, {"status", "opening"}});
    TableController& t = startFloor();
    ASSERT_TRUE(waitVirtual([&] { return t.cloudLookupsInFlight() == 0; })) << "the backend look-up gives up";
    EXPECT_FALSE(t.tableOrderMap.contains("rt03"));
    EXPECT_EQ(t.tableById("rt03")->status, "opening");
    // A double tap: the table is looked up again first, and not opened a second time.
    auto prepare = t.prepareOpening(*t.tableById("rt03"));
    // Starts as true, so the refusal checked below can only come from the awaited result.
    bool allowed = true;
    bool done = false;
    // The lambda is kept in a named variable because its coroutine uses the captures through the
    // lambda object; a temporary would be gone by the time the coroutine resumes.
    auto waiter = [&]() -> QCoro::Task<void> {
        allowed = co_await std::move(prepare);
        done = true;
    };
    // Started without waiting for it, since the clock must be moved while the look-up retries.
    spawn(waiter(), "test");
    waitVirtual([&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_FALSE(allowed);
    EXPECT_TRUE(toasts().toasts.contains("info: 订单查询失败"));
}

TEST_F(TableFloorTest, ReloadsOnce2sAfterTheLastRequest)
{
    TableController& t = startFloor();
    int reloads = 0;
    QObject::connect(&t, &TableController::reloaded, [&] { ++reloads; });
    // Requests come at 0, 1000 and 2000 ms and the loop ends at 3000. Counted from the last one,
    // the reload is due at 4000: the next 999 ms must not start it, and the 1 ms after that must.
    for (int i = 0; i < 3; ++i) {
        t.getAllList();
        clock().advance(1000);
    }
    EXPECT_EQ(reloads, 0);
    clock().advance(999);
    EXPECT_EQ(reloads, 0);
    clock().advance(1);
    // The clock only starts the reload; its end is signalled later, through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloads > 0; }, 2000));
    EXPECT_EQ(reloads, 1);
    t.getAllList();
    t.onClose();
    // Well past the 2 s delay, so a request that survived onClose() would have started its reload
    // by now.
    clock().advance(5000);
    EXPECT_EQ(reloads, 1) << "closing cancels a pending reload";
}

TEST_F(TableFloorTest, AllOfTodaysWaitingReservationsMarkTheirTables)
{
    const qint64 now = clock().nowMs();
    // Each table has its own reservation, so a look-up that stopped short of 25 rows would leave
    // tables unmarked and both totals too low.
    for (int i = 0; i < 25; ++i) {
        const std::string id = "t" + std::to_string(i);
        storeTable({{"id", id}, {"name", id}, {"sort", i}});
        storeReservation({{"id", "r" + std::to_string(i)}, {"tableId", id}, {"theDay", toStd(today(now))},
                          {"accurateTime", now + kHour}, {"updatedAt", i}});
    }
    TableController& t = startFloor();
    EXPECT_EQ(t.state.subscribeCount.get(), 25);
    EXPECT_EQ(t.tableSubscribeMap.size(), 25);
}

TEST_F(TableFloorTest, FiltersLeaveTheCountsAlone)
{
    storeArea("a1", "大厅");
    storeArea("a2", "包间");
    storeTable({{"id", "t1"}, {"name", "A1"}, {"areaId", "a1"}, {"sort", 1}});
    storeTable({{"id", "t2"}, {"name", "A2"}, {"areaId", "a1"}, {"sort", 2}, {"status", "opening"}});
    storeOpenOrder("t2", "o2", {{"payAmount", 12.5}});
    storeTable({{"id", "t3"}, {"name", "B1"}, {"areaId", "a2"}, {"sort", 3}, {"status", "opening"}});
    storeOpenOrder("t3", "o3", {{"payAmount", 0.1}});
    TableController& t = startFloor();
    // Joins the ids in list order, so the comparisons check the sorting as well as the filtering.
    auto shown = [&] {
        QStringList r;
        for (const auto& x : t.state.tableList.get())
            r << x.id.value_or(QString());
        return r.join(QLatin1Char(','));
    };
    EXPECT_EQ(shown(), "t1,t2,t3");
    // The list is read right after the assignment, with no event loop in between, so setting a
    // filter has to rebuild it at once.
    t.state.actionArea = QStringLiteral("a2");
    EXPECT_EQ(shown(), "t3");
    t.state.actionTableStatus = QStringLiteral("opening");
    // An empty area lifts the area filter while the status filter stays, which brings back t2 from
    // the other area; t1 stays hidden because it is free.
    t.state.actionArea = QString();
    EXPECT_EQ(shown(), "t2,t3");
    // The list shows two tables at this point, yet the counts still cover all three, including the
    // hidden free t1.
    EXPECT_EQ(t.state.openingCount.get(), 2);
    EXPECT_EQ(t.state.closedCount.get(), 1);
    EXPECT_EQ(t.state.waitOrderCount.get(), 2);
    // 12.5 + 0.1, compared with a tolerance for binary rounding.
    EXPECT_DOUBLE_EQ(t.state.waitOrderAmount.get(), 12.6);
}
