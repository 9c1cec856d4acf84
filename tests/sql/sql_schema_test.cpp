/*
 * Checks how a database file gets its tables, how an existing file is treated, and how operations
 * on whole tables report trouble. SqlInit::init creates what is missing and SqlUpgrade then brings
 * the version number up, so a new file needs both, in that order. The expected table list, column
 * counts and one full CREATE statement are written out here, so a change to the schema has to be
 * made in these tests too.
 */
#include "sql/sql_service.h"
#include "sql/sql_upgrade.h"
#include "sql_test_env.h"

namespace {
// Unlike the other fixtures this one does not call SqlInit::init in its set-up, because the tests
// need to choose what the file holds before the opener runs.
struct SqlSchemaTest : SqlTestEnv {};
} // namespace

TEST_F(SqlSchemaTest, ANewFileGetsTheThirtyOneTablesInCatalogueOrderAndVersion23)
{
    SqlInit::init();
    EXPECT_FALSE(SqlDatabase::current().isOpen()); // created tables: the opener closed the file
    const QStringList expected{"goods", "unit", "payType", "saleStatistic", "goodsCategory", "orders", "netOrder", "syncData",
                               "printerDevice", "goodsSku", "memberLevel", "paymentList", "memberCharge", "memberChargeRecord",
                               "memberCardChargeRecord", "memberCardConfig", "memberCardVerifyRecord", "subOrders", "area",
                               "tables", "handoverWorkRecord", "tableSubscribe", "tableReckonRules", "goodsAugment",
                               "salePromotion", "labelPrintTemplate", "saleClerk", "goodsTimeSpanShow", "couponTemplate",
                               "printer_task_record", "tillMark"};
    QStringList created;
    // In sqlite_master the rowid follows creation, so this order shows the sequence in which the
    // opener made the tables, not just which ones exist.
    for (const Json& r : rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid"))
        created << toQ(r["name"]);
    EXPECT_EQ(created, expected);
    // The opener leaves the version at 0. Setting it to 23 is the upgrade's task, checked at the
    // end of this test.
    EXPECT_EQ(db().userVersion(), 0);

    // Column counts with id, as the records write them.
    const std::vector<std::pair<const char*, int>> widths{{"goods", 38}, {"orders", 52}, {"netOrder", 53}, {"subOrders", 52},
                                                         {"goodsSku", 21}, {"paymentList", 18}, {"handoverWorkRecord", 42},
                                                         {"salePromotion", 38}, {"couponTemplate", 28}, {"syncData", 8}};
    for (auto [t, n] : widths)
        EXPECT_EQ(db().tableColumns(t).size(), n) << t;
    EXPECT_EQ(one("SELECT sql FROM sqlite_master WHERE name='syncData'")["sql"],
              "CREATE TABLE \"syncData\" (\"id\" TEXT(32) NOT NULL PRIMARY KEY, \"type\" TEXT(32) NOT NULL, "
              "\"syncType\" TEXT(32) NOT NULL, \"isUp\" INTEGER(1) NOT NULL, \"route\" TEXT(32) NOT NULL, "
              "\"content\" TEXT(4096) NOT NULL, \"createdAt\" INTEGER(13), \"setAsideReason\" TEXT(256))");

    SqlUpgrade up;
    QStringList status;
    up.onStatus = [&](const QString& s) { status << s; };
    EXPECT_TRUE(runTask(up.updateDbSql()));
    // A file that was just created has nothing to migrate, so the upgrade sets the version without
    // reporting any progress.
    EXPECT_TRUE(status.isEmpty());
    EXPECT_EQ(db().userVersion(), 23);
}

TEST_F(SqlSchemaTest, TheOpenerLeavesExistingTablesAndForeignTablesAlone)
{
    db().exec("CREATE TABLE goods (id TEXT PRIMARY KEY, name TEXT); CREATE TABLE tempOrders (id TEXT);"
              "INSERT INTO goods VALUES ('g1', 'old');");
    SqlInit::init();
    // An existing goods table keeps its two columns even though the catalogue's has 38. The opener
    // goes by table name alone and does not add columns.
    EXPECT_EQ(db().tableColumns("goods"), QStringList({"id", "name"}));
    EXPECT_TRUE(db().hasTable("tempOrders"));
    EXPECT_EQ(count("goods"), 1);
    SqlInit::init();
    EXPECT_TRUE(SqlDatabase::current().isOpen()); // nothing created: the connection stays open
}

TEST_F(SqlSchemaTest, WholeDatabaseOperationsLogInsteadOfThrowing)
{
    SqlInit::init();
    runTask(SqlService::deleteTable("noSuchTable"));
    runTask(SqlService::tableRename("goods", "unit")); // the target exists
    // The text is turned down as a table name before it runs as SQL, so unit is still there
    // afterwards.
    runTask(SqlService::deleteTable("goods; DROP TABLE unit"));
    EXPECT_EQ(runTask(SqlService::clearTableData("goods")), 0);
    EXPECT_TRUE(db().hasTable("unit"));
    const QString log = errorLog();
    EXPECT_TRUE(log.contains("noSuchTable"));
    EXPECT_TRUE(log.contains("tableRename goods"));
    EXPECT_TRUE(log.contains("not a table name"));

    // Sign-out drops everything and the opener makes it all again, ready for the next call.
    db().exec("CREATE TABLE tempOrders (id TEXT)");
    runTask(SqlService::dropAllTables());
    // Dropping goes by what the file holds and not by the catalogue, so tempOrders disappears as
    // well. It is not among the 31 tables made again.
    EXPECT_TRUE(db().tableNames().isEmpty());
    SqlInit::init();
    EXPECT_EQ(db().tableNames().size(), 31);
    // The name filter leaves out the index SQLite makes by itself for a text primary key, so just
    // the declared ones are counted.
    EXPECT_EQ(one("SELECT COUNT(*) AS n FROM sqlite_master WHERE type='index' AND tbl_name='goodsSku' AND name NOT LIKE 'sqlite%'")["n"], 3); // the two look-ups and the paused SKUs
}
