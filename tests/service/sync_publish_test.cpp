// A change and its sync records are stored together or not at all, and only committed records
// reach the upload queue.
#include "service/sync_test_env.h"
#include "service/sync/sync_publish.h"
#include "sql/service/order_sql_service.h"

namespace {
OrderEntity paidOrder(const QString& id)
{
    OrderEntity o;
    o.id = id;
    o.orderNo = QStringLiteral("202612150900001234567");
    o.status = QStringLiteral("closed");
    o.payAmount = 12.5;
    o.terminalId = QStringLiteral("t1");
    return o;
}
} // namespace

class SyncPublishTest : public SyncTestEnv {
protected:
    bool publishOrder(const QString& id)
    {
        const OrderEntity o = paidOrder(id);
        const auto rec = SyncPublish::record(QStringLiteral("orderEvent"), QStringLiteral("closed"), o.toJson());
        return SyncPublish::commit([o](SqlConnection&) { OrderSqlService().insertIn(o); }, {rec}, QStringLiteral("test close"));
    }
};

TEST_F(SyncPublishTest, RowsAndRecordsTogetherThenQueued)
{
    signIn();
    SyncDataService& engine = startEngine();
    ASSERT_TRUE(publishOrder(QStringLiteral("o1")));
    EXPECT_EQ(count(QStringLiteral("orders"), QStringLiteral("id = 'o1'")), 1);
    const auto sync = rows(QStringLiteral("SELECT type, route, content, isUp FROM syncData"));
    ASSERT_EQ(sync.size(), 1u);
    EXPECT_EQ(sync[0]["type"], "orderEvent");
    EXPECT_EQ(sync[0]["route"], "closed");
    EXPECT_EQ(sync[0]["isUp"], 1);
    EXPECT_EQ(parseJson(toQ(sync[0]["content"].get<std::string>())).value()["id"], "o1");
    EXPECT_EQ(engine.unsentCount(), 1); // handed to the engine once, as already stored
}

// Each kind of failure inside the transaction leaves neither the row nor the record, and queues
// nothing: a failing table write, and a failing sync-row write (a trigger stands in for a full
// disk or a damaged table).
TEST_F(SyncPublishTest, AFailureAnywhereStoresAndQueuesNothing)
{
    signIn();
    SyncDataService& engine = startEngine();
    auto& c = SqlDatabase::current().connection();

    c.exec(QStringLiteral("CREATE TRIGGER fail_order BEFORE INSERT ON orders BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_FALSE(publishOrder(QStringLiteral("o1")));
    c.exec(QStringLiteral("DROP TRIGGER fail_order"));

    c.exec(QStringLiteral("CREATE TRIGGER fail_sync BEFORE INSERT ON syncData BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_FALSE(publishOrder(QStringLiteral("o2")));
    c.exec(QStringLiteral("DROP TRIGGER fail_sync"));

    EXPECT_EQ(count(QStringLiteral("orders")), 0);
    EXPECT_EQ(count(QStringLiteral("syncData")), 0);
    EXPECT_EQ(engine.unsentCount(), 0);
    EXPECT_TRUE(logText().contains(QStringLiteral("test close: not stored, nothing published")));
}
