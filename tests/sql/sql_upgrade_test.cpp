/*
 * Checks that the upgrade brings an older database file to version 23 with its rows kept, also
 * after a failed step. buildOldFile() derives the old table shapes from today's definitions and
 * stamps a version, upgrade() drives the coroutine to its end on virtual time, and
 * expectRowsKept() reads the seeded rows back. The onStage hook serves both to record the steps
 * that ran and to break one at a chosen point. Old shapes are built before SqlInit::init(), which
 * then adds the tables still lacking.
 */
#include "sql/service/order_sql_service.h"
#include "sql/sql_names.h"
#include "sql/sql_upgrade.h"
#include "sql_test_env.h"
#include <QCoreApplication>
#include <unistd.h>

namespace {
// Columns that the files of version 22 and older lack.
const std::map<QString, QStringList> kNewer{
    {"orders", {"totalRecipePrice", "totalCostPrice", "familiarizeId"}},
    {"subOrders", {"totalRecipePrice", "totalCostPrice", "familiarizeId"}},
    {"netOrder", {"totalRecipePrice", "totalCostPrice", "familiarizeId"}},
    {"paymentList", {"mainstayId"}},
    {"goodsSku", {"memberPrice2", "memberPrice3", "memberPrice4", "pauseNumber"}},
};

struct SqlUpgradeTest : SqlTestEnv {
    // A file as an older release left it: the tables above without their newer columns, rows in them.
    void buildOldFile(int version, const QString& prefix = QString())
    {
        // The prefix is only tested for being empty: with other text in it the tables get the
        // names that SqlUpgrade::holdingName() gives, whatever that text says.
        auto name = [&](const QString& t) { return prefix.isEmpty() ? t : SqlUpgrade::holdingName(t); };
        for (const auto& [table, drop] : kNewer) {
            QStringList defs;
            for (const ColumnDef& c : *CreateTableSql::table(table)->columns)
                if (!drop.contains(c.name))
                    defs << QStringLiteral("\"%1\" %2%3").arg(c.name, c.type, c.notNull ? " NOT NULL" : "");
            db().exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(name(table), defs.join(',')));
        }
        // The values are positional, so they must follow today's column order less the kNewer
        // columns, 49 values for orders. A column added to a table definition has to be listed in
        // kNewer or given a value here, or SQLite refuses the INSERT because the counts differ.
        auto order = [](const char* id, const char* status) {
            return QStringLiteral("('%1',NULL,'NO%1',1,'{}','m','c','{}','7','%2',1,1,'normal','store','normal','[]',"
                                  "10,10,10,0,10,0,NULL,NULL,NULL,NULL,0,'[]',NULL,NULL,NULL,'null','t1','{}',NULL,'[]',NULL,'',"
                                  "NULL,1700000000000,NULL,NULL,NULL,NULL,NULL,NULL,NULL,1700000000000,1700000000000)").arg(id, status);
        };
        db().exec(QStringLiteral("INSERT INTO \"%1\" VALUES %2,%3").arg(name("orders"), order("o1", "closed"), order("o2", "opening")));
        db().exec(QStringLiteral("INSERT INTO \"%1\" VALUES %2").arg(name("subOrders"), order("s1", "closed")));
        // netOrder has one more column at its end, isHandle: the closing bracket is cut off and
        // ",1)" put in its place. That 1 is what expectRowsKept() looks for.
        const QString net = order("n1", "closed");
        db().exec(QStringLiteral("INSERT INTO \"%1\" VALUES %2").arg(name("netOrder"), net.left(net.size() - 1) + ",1)"));
        db().exec(QStringLiteral("INSERT INTO \"%1\" VALUES ('p1','o1','cash','pt','现金',NULL,NULL,10,10,0,1,0,0,1,NULL,NULL,1700000000000),"
                                 "('p2','o2','cash','pt','现金',NULL,NULL,5,5,0,0,0,1,0,NULL,NULL,1700000000000)").arg(name("paymentList")));
        db().exec(QStringLiteral("INSERT INTO \"%1\" VALUES ('k1','690001','g1',3,NULL,NULL,1,2,3,5,0,1,NULL,NULL,'红',NULL,1),"
                                 "('k2','690002','g1',3,NULL,NULL,1,2,3,5,0,1,NULL,NULL,'蓝',NULL,1)").arg(name("goodsSku")));
        db().setUserVersion(version);
        // With holding names in use, this also creates empty tables under the real names, beside
        // the filled copies.
        SqlInit::init(); // start-up: the other tables
    }

    // Runs the upgrade to its end, moving virtual time past its pause.
    bool upgrade(SqlUpgrade& up)
    {
        auto task = up.updateDbSql();
        bool done = false, result = false;
        // The lambda needs a name: its coroutine reaches the captures through the lambda object,
        // which must still exist when the coroutine resumes. A temporary would be gone after the
        // first suspension.
        auto waiter = [&]() -> QCoro::Task<void> {
            result = co_await task;
            done = true;
        };
        auto w = waiter();
        // Each round lets the database worker finish, then moves the clock by 100, so a pause in
        // the upgrade can run out. The cap of 100 rounds turns an upgrade that never ends into a
        // failed check instead of a hang; result then stays false.
        for (int i = 0; i < 100 && !done; ++i) {
            SqlDatabase::current().waitIdle();
            clock().advance(100);
        }
        EXPECT_TRUE(done);
        return result;
    }

    // Reads through the real table names, so rows still sitting in holding copies count as lost.
    void expectRowsKept()
    {
        EXPECT_EQ(ids("SELECT id FROM orders ORDER BY id"), QStringList({"o1", "o2"}));
        EXPECT_EQ(ids("SELECT id FROM subOrders"), QStringList({"s1"}));
        EXPECT_EQ(one("SELECT isHandle FROM netOrder WHERE id='n1'")["isHandle"], 1);
        EXPECT_EQ(one("SELECT status, tradeNumber FROM paymentList WHERE id='p1'")["status"], 1);
        EXPECT_EQ(one("SELECT COUNT(*) AS n FROM paymentList")["n"], 2);
        EXPECT_EQ(one("SELECT specSnap FROM goodsSku WHERE id='k2'")["specSnap"], "蓝");
    }
};
} // namespace

TEST_F(SqlUpgradeTest, AVersion22FileKeepsItsRowsAndGainsTheNewColumns)
{
    buildOldFile(22);
    SqlUpgrade up;
    QStringList status;
    up.onStatus = [&](const QString& s) { status << s; };
    ASSERT_TRUE(upgrade(up));
    EXPECT_EQ(status, QStringList({"正在升级数据库", "升级数据库成功"}));
    EXPECT_EQ(db().userVersion(), 23);
    expectRowsKept();
    for (const auto& [table, added] : kNewer)
        EXPECT_EQ(db().tableColumns(table).size(), CreateTableSql::table(table)->columns->size()) << table.toStdString();
    // Old rows get 0 for the new cost total, while pauseNumber stays NULL: the two kinds of new
    // column are filled differently.
    EXPECT_EQ(one("SELECT totalCostPrice, familiarizeId FROM orders WHERE id='o1'")["totalCostPrice"], 0.0);
    EXPECT_TRUE(one("SELECT pauseNumber FROM goodsSku WHERE id='k1'")["pauseNumber"].is_null());
    EXPECT_FALSE(db().hasTable("tempOrders"));
    // The look-up indexes moved with the rebuilt SKU table.
    EXPECT_EQ(one("SELECT COUNT(*) AS n FROM sqlite_master WHERE type='index' AND tbl_name='goodsSku' AND name NOT LIKE 'sqlite%'")["n"], 3); // the two look-ups and the paused SKUs
}

TEST_F(SqlUpgradeTest, TheLadderRunsTheStepsAboveTheRecordedVersion)
{
    buildOldFile(11);
    // One row, so that the count of 0 below shows the table was made anew and not merely left
    // alone.
    db().exec("INSERT INTO handoverWorkRecord (id,startTime,endTime,shopId,cashierId,cashierSnap,terminalId,terminalSnap)"
              " VALUES ('h1',1,2,'s','c','{}','t','{}')");
    // Stages read "table:step", and filter() keeps the entries containing the text, case included.
    // "orders:copied" therefore does not count "subOrders:copied", whose O is a capital.
    QStringList stages;
    SqlUpgrade up;
    up.onStage = [&](const QString& s) { stages << s; };
    ASSERT_TRUE(upgrade(up));
    expectRowsKept();
    EXPECT_EQ(count("handoverWorkRecord"), 0); // re-created empty below 12
    // 13, 14, 20: the order tables three times; 16: the SKUs; 21: the payments; then nothing is left to mend.
    EXPECT_EQ(stages.filter("orders:copied").size(), 3);
    EXPECT_EQ(stages.filter("goodsSku:copied").size(), 1);
    EXPECT_EQ(stages.filter("paymentList:copied").size(), 1);
    EXPECT_EQ(stages.filter("handoverWorkRecord:created").size(), 1);
}

TEST_F(SqlUpgradeTest, AStepBrokenInTheMiddleLeavesTheFileAsBeforeThatStep)
{
    buildOldFile(19);
    SqlUpgrade broken;
    // An exception out of the hook acts as a failure inside the step. The upgrade must turn it
    // into a false result and a log entry; it must not reach the test.
    broken.onStage = [](const QString& s) {
        if (s == "subOrders:copied")
            throw std::runtime_error("disk gone");
    };
    EXPECT_FALSE(upgrade(broken));
    EXPECT_EQ(db().userVersion(), 19);
    EXPECT_FALSE(db().hasTable("tempOrders"));
    // Today's 52 columns less the three that kNewer lists for orders.
    EXPECT_EQ(db().tableColumns("orders").size(), 49); // the old shape, rows in place
    expectRowsKept();
    EXPECT_TRUE(errorLog().contains("disk gone"));

    // The same file, without the hook: the failed attempt must leave nothing behind that blocks a
    // second one.
    SqlUpgrade again;
    ASSERT_TRUE(upgrade(again));
    expectRowsKept();
    EXPECT_EQ(db().tableColumns("orders").size(), 52);
}

TEST_F(SqlUpgradeTest, AProcessKilledMidStepLosesNothingOnTheRerun)
{
    buildOldFile(19);
    // An open SQLite connection must not be carried into a forked process, so it is closed before
    // the death test starts its child.
    SqlDatabase::current().close();
    // In this style the child starts the test program again and runs this test from its beginning
    // up to the statement, instead of going on from a bare fork, which is unreliable once threads
    // exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SqlUpgrade up;
            up.onStage = [](const QString& s) {
                // _exit() runs no destructors, so no C++ clean-up gets to roll anything back. Code
                // 3 tells this stop from an upgrade that ran through, which leaves with 0.
                if (s == "netOrder:renamed")
                    _exit(3); // the power goes mid-step
            };
            upgrade(up);
            _exit(0);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(db().userVersion(), 19);
    expectRowsKept();
    SqlUpgrade again;
    ASSERT_TRUE(upgrade(again));
    expectRowsKept();
}

TEST_F(SqlUpgradeTest, RowsLeftInAHoldingCopyBesideAnEmptyTableAreCopiedBack)
{
    // An older release stopped after renaming the tables: the rows sit in the holding copies.
    buildOldFile(15, QStringLiteral("temp"));
    // Secures the starting point: without an empty orders table beside the holding copy, the test
    // would take another path.
    ASSERT_EQ(count("orders"), 0);
    SqlUpgrade up;
    ASSERT_TRUE(upgrade(up));
    expectRowsKept();
    EXPECT_FALSE(db().hasTable("tempOrders"));
}

TEST_F(SqlUpgradeTest, VersionsOutsideTheLadderOnlyRecord23)
{
    // SQLite reports 0 for a file whose version was never set. Both rounds start with today's
    // tables, so there is nothing to rebuild and no status message is due.
    for (int v : {23, 0}) {
        SqlInit::init();
        db().setUserVersion(v);
        QStringList status;
        SqlUpgrade up;
        up.onStatus = [&](const QString& s) { status << s; };
        ASSERT_TRUE(upgrade(up));
        EXPECT_EQ(db().userVersion(), 23);
        EXPECT_TRUE(status.isEmpty()) << v;
        EXPECT_FALSE(up.newerFile());
    }
}

// A file written by a newer program is never marked down to 23, nor rebuilt: the upgrade fails
// and says why.
TEST_F(SqlUpgradeTest, AFileOfANewerProgramIsLeftAsItIs)
{
    for (int v : {24, 31}) {
        SqlInit::init();
        db().exec("CREATE TABLE IF NOT EXISTS laterFeature (id TEXT)");
        db().exec("ALTER TABLE orders ADD COLUMN laterColumn TEXT");
        db().setUserVersion(v);
        SqlUpgrade up;
        EXPECT_FALSE(upgrade(up)) << v;
        EXPECT_TRUE(up.newerFile());
        EXPECT_EQ(up.foundVersion(), v);
        EXPECT_EQ(db().userVersion(), v);
        EXPECT_TRUE(db().tableColumns("orders").contains("laterColumn"));
        // Both rounds share one file. Dropping orders lets the next init() create it without
        // laterColumn; otherwise the second ALTER TABLE would fail on a duplicate column.
        // laterFeature gets by with IF NOT EXISTS.
        db().exec("DROP TABLE orders");
    }
}

// An earlier release declared the order tables' shop id a number: "007" came back as 7 and a
// 20-digit id as a rounded real. At version 23 the upgrade rebuilds them with the id as text,
// their rows kept, and an id stored from then on comes back as it went in.
TEST_F(SqlUpgradeTest, TheOrderTablesKeepShopIdsAsText)
{
    // The tables are made before init() so that the old shopId type stands. INTEGER(10) gives the
    // column integer affinity: text that reads as a number is stored as one, "007" as 7, while
    // "s1001" stays text.
    for (const char* table : {"orders", "subOrders", "netOrder"}) {
        QStringList defs;
        for (const ColumnDef& c : *CreateTableSql::table(QString::fromLatin1(table))->columns)
            defs << QStringLiteral("\"%1\" %2%3").arg(c.name, qstrcmp(c.name, "shopId") == 0 ? "INTEGER(10)" : c.type, c.notNull ? " NOT NULL" : "");
        db().exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(QString::fromLatin1(table), defs.join(',')));
    }
    SqlInit::init();
    db().setUserVersion(23);
    put("orders", {{"id", "o1"}, {"shopId", "007"}});
    put("subOrders", {{"id", "s1"}, {"shopId", "s1001"}});
    put("netOrder", {{"id", "n1"}, {"shopId", "42"}});
    ASSERT_EQ(one("SELECT shopId FROM orders WHERE id='o1'")["shopId"], 7);

    SqlUpgrade up;
    ASSERT_TRUE(upgrade(up));
    EXPECT_EQ(db().userVersion(), 23);
    // typeof() shows the storage class, which the value alone might not reveal. o1 comes back as
    // "7": its zeros were lost when the row was first stored, and a rebuild cannot bring them
    // back.
    const Json carried = Json(rows("SELECT id, shopId, typeof(shopId) AS t FROM orders UNION ALL SELECT id, shopId, typeof(shopId) FROM subOrders "
                                   "UNION ALL SELECT id, shopId, typeof(shopId) FROM netOrder ORDER BY id"));
    EXPECT_EQ(carried, (Json{{{"id", "n1"}, {"shopId", "42"}, {"t", "text"}},
                             {{"id", "o1"}, {"shopId", "7"}, {"t", "text"}},
                             {{"id", "s1"}, {"shopId", "s1001"}, {"t", "text"}}}));

    OrderSqlService orders;
    for (const char* id : {"o3", "o4"}) {
        OrderEntity o;
        o.id = QString::fromLatin1(id);
        o.orderNo = QStringLiteral("NO") + o.id;
        o.status = QStringLiteral("paid");
        o.terminalId = QStringLiteral("t1");
        // Twenty digits exceed a 64-bit integer, whose largest value has nineteen, so a numeric
        // column could hold this id only as a rounded real.
        o.shopId = o.id == "o3" ? QStringLiteral("007") : QStringLiteral("12345678901234567890");
        ASSERT_TRUE(runTask(orders.add(o)));
    }
    EXPECT_EQ(runTask(orders.getInfoById("o3")).value_or(OrderEntity()).shopId, QStringLiteral("007"));
    EXPECT_EQ(runTask(orders.getInfoById("o4")).value_or(OrderEntity()).shopId, QStringLiteral("12345678901234567890"));
    // Rebuilt once: the next start finds nothing to mend.
    QStringList stages;
    SqlUpgrade again;
    again.onStage = [&](const QString& s) { stages << s; };
    ASSERT_TRUE(upgrade(again));
    EXPECT_TRUE(stages.isEmpty()) << stages.join(' ').toStdString();
}
