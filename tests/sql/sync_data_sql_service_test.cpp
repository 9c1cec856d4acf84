#include "common/registry.h"
#include "sql/service/sync_ack_journal.h"
#include "sql/service/sync_data_sql_service.h"
#include "sql_test_env.h"
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
struct SyncQueueTest : SqlTestEnv {
    void SetUp() override
    {
        SqlTestEnv::SetUp();
        SqlInit::init();
    }
    static SyncDataInfoEntity record(const char* id, qint64 isUp, qint64 createdAt = 1)
    {
        SyncDataInfoEntity r;
        r.id = id;
        r.type = "orderEvent";
        r.isUp = isUp;
        r.route = "closed";
        r.content = "{}";
        r.createdAt = createdAt;
        return r;
    }
};
} // namespace

TEST_F(SyncQueueTest, AnOutgoingRecordIsStoredBeforeThePublishReturns)
{
    {
        SyncDataSqlService queue;
        queue.batchAdd(record("sale1", 1));
        EXPECT_EQ(queue.pendingInserts(), 0u);
    }
    // The program stops right after the publish: the file still holds the sale.
    Registry::instance().remove<SqlDatabase>();
    EXPECT_EQ(ids("SELECT id FROM syncData"), QStringList({"sale1"}));
}

TEST_F(SyncQueueTest, IncomingRecordsAreBatchedAndARepeatedIdLosesNothing)
{
    SyncDataSqlService queue;
    queue.batchAdd(record("in1", 0, 3));
    clock().advance(100);
    queue.batchAdd(record("in2", 0, 2));
    queue.batchAdd(record("in1", 0, 3)); // the backend sent it twice
    clock().advance(499);
    EXPECT_EQ(count("syncData"), 0);
    clock().advance(1);
    EXPECT_EQ(ids("SELECT id FROM syncData ORDER BY id"), QStringList({"in1", "in2"}));
    EXPECT_EQ(runTask(queue.getAllList()).front().id, "in2"); // oldest first
}

TEST_F(SyncQueueTest, AFailedWriteIsTriedAgainUntilItIsStored)
{
    SyncDataSqlService queue;
    db().exec("ALTER TABLE syncData RENAME TO syncDataAway");
    queue.batchAdd(record("sale1", 1));
    EXPECT_EQ(queue.pendingInserts(), 1u);
    clock().advance(1000);
    EXPECT_EQ(queue.pendingInserts(), 1u); // still failing, kept
    db().exec("ALTER TABLE syncDataAway RENAME TO syncData");
    clock().advance(30000);
    EXPECT_EQ(queue.pendingInserts(), 0u);
    EXPECT_EQ(ids("SELECT id FROM syncData"), QStringList({"sale1"}));
    EXPECT_TRUE(errorLog().contains("syncData.batchAdd"));
}

TEST_F(SyncQueueTest, AcknowledgedAndAppliedRecordsLeaveAfterTheirQuietTime)
{
    SyncDataSqlService queue;
    queue.batchAdd(record("sale1", 1));
    queue.batchAdd(record("sale2", 1));
    queue.batchAdd(record("in1", 0));
    queue.batchDelByIds({"in1"}); // applied before its insert was flushed
    clock().advance(500);
    EXPECT_EQ(ids("SELECT id FROM syncData ORDER BY id"), QStringList({"sale1", "sale2"}));
    queue.batchDelById("sale1");
    clock().advance(1999);
    EXPECT_EQ(count("syncData"), 2);
    clock().advance(1);
    EXPECT_EQ(ids("SELECT id FROM syncData"), QStringList({"sale2"}));
    for (int i = 0; i < 45; ++i)
        queue.batchAdd(record(qPrintable(QString("r%1").arg(i, 2, 10, QChar('0'))), 1, 100 + i));
    EXPECT_EQ(runTask(queue.getList(3)).size(), 6u); // 46 rows: 41st to 46th
}

// An applied or acknowledged record whose insert is still pending (its write failed) is not
// deleted ahead of it: once the insert goes through, the delete follows, and the record does not
// come back.
TEST_F(SyncQueueTest, ADeleteWaitsForThePendingInsertOfItsRecord)
{
    SyncDataSqlService queue;
    db().exec("CREATE TRIGGER refuse BEFORE INSERT ON syncData WHEN NEW.id = 'in1' BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    queue.batchAdd(record("in1", 0));
    clock().advance(500);
    EXPECT_EQ(queue.pendingInserts(), 1u);
    queue.batchDelByIds({"in1"}); // applied meanwhile
    clock().advance(500);
    EXPECT_EQ(queue.pendingDeletes(), 1u) << "the delete went ahead of its insert";
    db().exec("DROP TRIGGER refuse");
    clock().advance(60000);
    EXPECT_EQ(queue.pendingInserts(), 0u);
    EXPECT_EQ(queue.pendingDeletes(), 0u);
    EXPECT_EQ(count("syncData"), 0) << "the applied record came back";
}

// The journal of acknowledged uploads: an id on it is a row the next opening deletes, whatever
// the program did not get to; only whole lines count, and the file is empty afterwards.
TEST_F(SyncQueueTest, AcknowledgedIdsOnTheJournalAreDeletedAtTheNextOpening)
{
    {
        SyncDataSqlService queue;
        for (const char* id : {"sale1", "sale2", "sale3", "sale4"})
            queue.batchAdd(record(id, 1));
        EXPECT_TRUE(queue.noteAcknowledged("sale1"));
        EXPECT_TRUE(queue.noteAcknowledged("sale3"));
        EXPECT_FALSE(queue.noteAcknowledged("a\nsale4")) << "a line break would make two ids";
        // Killed before the rows were deleted: nothing else is written.
    }
    const QString journal = SyncAckJournal::pathFor(db().path());
    QFile f(journal);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("sale4"); // a line a power cut left unended is no id
    f.close();
    EXPECT_EQ(ids("SELECT id FROM syncData ORDER BY id"), QStringList({"sale1", "sale2", "sale3", "sale4"}));

    SqlInit::init();
    EXPECT_EQ(ids("SELECT id FROM syncData ORDER BY id"), QStringList({"sale2", "sale4"}));
    EXPECT_EQ(QFileInfo(journal).size(), 0);
}

TEST(SyncAckJournal, OnlyWholeLinesAreIds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("j"));
    const struct {
        const char* name;
        QByteArray text;
        std::vector<QString> ids;
    } cases[] = {
        {"two lines", "a1\nb2\n", {"a1", "b2"}},
        {"the last one cut short", "a1\nb2", {"a1"}},
        {"empty lines", "\n\na1\n\n", {"a1"}},
        {"zeros where the disk lost the data", QByteArray("a1\n\0\0\0\n", 7), {"a1"}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        EXPECT_EQ(SyncAckJournal::read(path), c.ids);
    }
    EXPECT_TRUE(SyncAckJournal::read(dir.filePath(QStringLiteral("none"))).empty());
}
