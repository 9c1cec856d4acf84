/*
 * Checks which rows the history purge deletes and which it must leave: each test fills tables with
 * rows of chosen age and status, runs a purge and reads back the surviving ids. Ages are counted
 * back from the test clock, so a row can sit close to either side of a limit. One test runs the
 * whole purge over linked tables; the others call single purges and also check the returned bool
 * and the error log.
 */
#include "sql/history_purge.h"
#include "sql_test_env.h"

namespace {
struct HistoryPurgeTest : SqlTestEnv {
    void SetUp() override
    {
        SqlTestEnv::SetUp();
        SqlInit::init();
    }
    // Takes fractions of a day: 5.01 lands about 14 minutes past the five-day mark, 4.9 a little
    // over two hours before it.
    qint64 daysAgo(double d) { return clock().nowMs() - qint64(d * HistoryPurge::kDayMs); }
};
} // namespace

TEST_F(HistoryPurgeTest, OrdersGoWhenOldAndFinalTheirSubOrdersAndPaymentsWhenTheOrderIsGoneOrFinal)
{
    const qint64 old = daysAgo(30);
    put("orders", {{"id", "closedOld"}, {"status", "closed"}, {"createdAt", old}});
    put("orders", {{"id", "openTable"}, {"status", "opening"}, {"createdAt", old}});
    put("orders", {{"id", "partPaid"}, {"status", "unpaid"}, {"createdAt", old}});
    // Exactly 15 days old: this row has to survive, while the closed order of 30 days goes.
    put("orders", {{"id", "refundAtCut"}, {"status", "refund"}, {"createdAt", daysAgo(15)}});
    // Closed, but without a time: in SQL a comparison with NULL is never true, so an age test does
    // not select this row.
    put("orders", {{"id", "noTime"}, {"status", "closed"}, {"createdAt", nullptr}});
    put("netOrder", {{"id", "netOld"}, {"status", "cancelled"}, {"createdAt", old}});
    put("netOrder", {{"id", "netWaiting"}, {"status", "unpaid"}, {"createdAt", old}});
    put("subOrders", {{"id", "subOfClosed"}, {"masterId", "closedOld"}, {"createdAt", old}});
    put("subOrders", {{"id", "subOfOpen"}, {"masterId", "openTable"}, {"createdAt", old}});
    // No order with the id "gone" is inserted, so this one is an orphan. subRecent has the same
    // missing master and stays because it is three days old.
    put("subOrders", {{"id", "subOfGone"}, {"masterId", "gone"}, {"createdAt", old}});
    put("subOrders", {{"id", "subRecent"}, {"masterId", "gone"}, {"createdAt", daysAgo(3)}});
    put("paymentList", {{"id", "payOfClosed"}, {"orderId", "closedOld"}, {"createdAt", old}});
    put("paymentList", {{"id", "payOfOpen"}, {"orderId", "openTable"}, {"createdAt", old}});
    put("paymentList", {{"id", "payOfPartPaid"}, {"orderId", "partPaid"}, {"createdAt", old}});
    // An orderId can also name a sub-order or a net order. subOfOpen is not in orders, so a lookup
    // there alone would take this payment for an orphan; it stays because openTable is still open.
    put("paymentList", {{"id", "payOfBatch"}, {"orderId", "subOfOpen"}, {"createdAt", old}});
    put("paymentList", {{"id", "payOfWaitingNet"}, {"orderId", "netWaiting"}, {"createdAt", old}});
    put("paymentList", {{"id", "payOfGone"}, {"orderId", "gone"}, {"createdAt", old}});
    put("printer_task_record", {{"id", "printOld"}, {"createdAt", daysAgo(5.01)}});
    put("printer_task_record", {{"id", "printNew"}, {"createdAt", daysAgo(4.9)}});

    runTask(HistoryPurge::runAll());

    EXPECT_EQ(ids("SELECT id FROM orders ORDER BY id"), QStringList({"noTime", "openTable", "partPaid", "refundAtCut"}));
    EXPECT_EQ(ids("SELECT id FROM netOrder"), QStringList({"netWaiting"}));
    EXPECT_EQ(ids("SELECT id FROM subOrders ORDER BY id"), QStringList({"subOfOpen", "subRecent"}));
    EXPECT_EQ(ids("SELECT id FROM paymentList ORDER BY id"),
              QStringList({"payOfBatch", "payOfOpen", "payOfPartPaid", "payOfWaitingNet"}));
    EXPECT_EQ(ids("SELECT id FROM printer_task_record"), QStringList({"printNew"}));
}

// Old incoming records go, and old records set aside (which no upload will ever take) of
// either direction; a sale still waiting for its upload never does.
TEST_F(HistoryPurgeTest, TheSyncQueueLosesOnlyOldIncomingAndSetAsideRecords)
{
    put("syncData", {{"id", "inOld"}, {"isUp", 0}, {"createdAt", daysAgo(11)}});
    put("syncData", {{"id", "inNew"}, {"isUp", 0}, {"createdAt", daysAgo(9)}});
    put("syncData", {{"id", "saleNeverSent"}, {"isUp", 1}, {"createdAt", daysAgo(40)}});
    put("syncData", {{"id", "asideOld"}, {"isUp", 1}, {"syncType", "setAside"}, {"createdAt", daysAgo(11)}});
    put("syncData", {{"id", "asideNew"}, {"isUp", 1}, {"syncType", "setAside"}, {"createdAt", daysAgo(9)}});
    EXPECT_TRUE(HistoryPurge::syncData());
    EXPECT_EQ(ids("SELECT id FROM syncData ORDER BY id"), QStringList({"asideNew", "inNew", "saleNeverSent"}));
    // The one record counted is saleNeverSent, 40 days old; asideOld is outgoing and old too, but
    // is not part of the count.
    EXPECT_TRUE(errorLog().contains("1 outgoing records older than 10 days still wait for upload"));
    EXPECT_FALSE(HistoryPurge::syncData()); // nothing more to delete
}

TEST_F(HistoryPurgeTest, APurgeThatFailsReportsFalseAndTheNextOneStillRuns)
{
    // Without its table the delete fails. False is also the answer when there is nothing to
    // delete, so the log entry is what tells the two apart.
    db().exec("DROP TABLE orders");
    put("printer_task_record", {{"id", "printOld"}, {"createdAt", daysAgo(6)}});
    EXPECT_FALSE(HistoryPurge::orders());
    EXPECT_TRUE(HistoryPurge::printerTaskRecord());
    EXPECT_TRUE(errorLog().contains("orders.delHistoryData"));
}
