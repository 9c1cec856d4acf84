// A table's master order has one owner: every change is made on the order as it is stored now,
// under the floor's lock, stored and published in one transaction. A reload that runs meanwhile,
// a copy the selling page took earlier, a merge and a move, a dish moved between tables: none of
// them takes back what another change stored. Against a real local database; the races
// interleave on the event loop (the reload reads on the database worker).
#include "controller/table_test_env.h"
#include "utils/async_utils.h"

namespace {
const qint64 kHour = 3600000;

QString linesOf(const OrderEntity& o)
{
    QStringList r;
    for (const auto& l : o.cartList)
        r << QStringLiteral("%1:%2").arg(l.id).arg(l.number);
    return r.join(QLatin1Char(' '));
}

double feeOf(const OrderEntity& o)
{
    double sum = 0;
    for (const auto& l : o.cartList)
        if (l.typeEnum == QLatin1String("timeCharge"))
            sum += l.totalPrice;
    return sum;
}
} // namespace

class TableMasterOrderTest : public TableTestEnv {
protected:
    // A1 and A2 open (A1: two of x; A2: one y, a waiting pre-order), A3 free.
    TableController& floor()
    {
        storeTable({{"id", "t1"}, {"name", "A1"}, {"sort", 1}, {"status", "opening"}});
        storeTable({{"id", "t2"}, {"name", "A2"}, {"sort", 2}, {"status", "opening"}});
        storeTable({{"id", "t3"}, {"name", "A3"}, {"sort", 3}});
        storeOpenOrder("t1", "o1", {{"cartList", Json::array({dish("x", 2).toJson()})}});
        storeOpenOrder("t2", "o2", {{"serialNo", "1024"}, {"cartList", Json::array({dish("y", 1, 20).toJson()})}});
        storeSubOrder({{"id", "pre2"}, {"masterId", "o2"}, {"tableId", "t2"}, {"status", "subscribe"}, {"createdAt", clock().nowMs()},
                       {"cartList", Json::array({dish("q", 1).toJson()})}});
        TableController& t = startFloor();
        SqlDatabase::current().connection().execute(QStringLiteral("DELETE FROM syncData"));
        return t;
    }
    // A batch of a table's master order as the selling page or another till hands it over.
    static OrderEntity batch(const char* id, const char* masterId, const char* tableId, const GoodsCartEntity& line)
    {
        return OrderEntity::fromJson(storable({{"id", id}, {"masterId", masterId}, {"tableId", tableId}, {"status", "init"},
                                               {"printType", "subOrder"}, {"cartList", Json::array({line.toJson()})}}));
    }
    // A batch pushed by another till, placed as the sync engine places it; waits until placed.
    void placePushed(const OrderEntity& b)
    {
        bool done = false;
        spawn([](MainController* c, OrderEntity b, bool* done) -> QCoro::Task<void> {
            auto t = c->saveSubOrder(std::move(b), SaveSubOrderArgs{.isClick = false, .isSend = false});
            co_await std::move(t);
            *done = true;
        }(main, b, &done), "pushed batch");
        ASSERT_TRUE(advanceUntil([&] { return done; }, 10000));
    }
    static QString storedLines(const char* id) { return linesOf(stored(id)); }
    static OrderEntity stored(const char* id)
    {
        OrderSqlService sql;
        return runTask(sql.getInfoById(QString::fromUtf8(id))).value_or(OrderEntity());
    }
    // The last "orderEvent" published, as its order.
    static OrderEntity lastPublishedOrder()
    {
        OrderEntity last;
        for (const Json& r : syncRecords())
            if (r["type"] == "orderEvent")
                last = OrderEntity::fromJson(r["content"]);
        return last;
    }
    TableInfoEntity table(TableController& t, const char* id) { return *t.tableById(QString::fromUtf8(id)); }
};

// The reload takes the floor's lock and reads on the worker; the batch placed meanwhile waits for
// it and lands on the order the reload left, so the next change stores the whole order.
TEST_F(TableMasterOrderTest, ABatchPlacedWhileTheFloorReloadsStaysOnTheOrder)
{
    TableController& t = floor();
    bool reloaded = false;
    QObject::connect(&t, &TableController::reloaded, &t, [&] { reloaded = true; });
    spawn(t.reload(), "reload");
    bool placed = false, done = false;
    spawn([](MainController* c, OrderEntity b, bool* placed, bool* done) -> QCoro::Task<void> {
        auto run = c->saveSubOrder(std::move(b));
        *placed = co_await std::move(run);
        *done = true;
    }(main, batch("b1", "o1", "t1", dish("z", 1, 5)), &placed, &done),
          "batch");
    EXPECT_FALSE(reloaded) << "the batch did not come while the reload read";
    ASSERT_TRUE(advanceUntil([&] { return reloaded && done; }, 10000));
    EXPECT_TRUE(placed);
    EXPECT_EQ(linesOf(*t.masterOrderOf("t1")), "x:2 z:1");

    // The next change of the order (a pause) stores and publishes it with the batch.
    ASSERT_TRUE(await(t.tableStopTiming(*t.masterOrderOf("t1"))));
    EXPECT_EQ(storedLines("o1"), "x:2 z:1");
    EXPECT_EQ(linesOf(lastPublishedOrder()), "x:2 z:1");
    EXPECT_EQ(lastPublishedOrder().tableParty->status, "closed");
}

// The selling page holds a copy of the master order while a batch is rung up; a member set,
// changed or removed meanwhile goes onto the stored order, which keeps the batches another till
// placed after the copy was taken, and is published.
TEST_F(TableMasterOrderTest, AMemberChangedWhileABatchIsRungUpKeepsTheBatchesPlacedMeanwhile)
{
    TableController& t = floor();
    runTask(t.createSubOrder(table(t, "t1")));
    ASSERT_EQ(main->state.masterOrder.get().id, "o1");
    const MemberInfoEntity chen = MemberInfoEntity::fromJson(Json{{"id", "mb1"}, {"name", "陈"}, {"userId", "u1"}});
    const MemberInfoEntity li = MemberInfoEntity::fromJson(Json{{"id", "mb2"}, {"name", "李"}, {"userId", "u2"}});
    struct Step {
        const char* what;
        MemberInfoEntity member;
        const char* batchId;
        const char* line;
        const char* lines; // the stored order after the step
    } steps[] = {
        {"set", chen, "p1", "a", "x:2 a:1"},
        {"changed", li, "p2", "b", "x:2 a:1 b:1"},
        {"removed", MemberInfoEntity(), "p3", "c", "x:2 a:1 b:1 c:1"},
    };
    int published = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        placePushed(batch(s.batchId, "o1", "t1", dish(s.line, 1)));
        ++published;
        main->setMemberInfo(s.member);
        ++published;
        ASSERT_TRUE(advanceUntil([&] { return int(syncRecords().size()) == published; }, 5000)) << recordKinds().join(',').toStdString();
        const OrderEntity o = stored("o1");
        EXPECT_EQ(linesOf(o), s.lines);
        EXPECT_EQ(o.memberId, s.member.id);
        EXPECT_EQ(linesOf(lastPublishedOrder()), s.lines);
        EXPECT_EQ(lastPublishedOrder().memberId, s.member.id);
        EXPECT_EQ(linesOf(*t.masterOrderOf("t1")), s.lines);
    }
    // "清空" on the selling page leaves the stored order alone and publishes nothing.
    placePushed(batch("p4", "o1", "t1", dish("d", 1)));
    dialogs->confirm = {true};
    runTask(main->clearOrder());
    clock().advance(1000);
    EXPECT_EQ(storedLines("o1"), "x:2 a:1 b:1 c:1 d:1");
    EXPECT_EQ(int(syncRecords().size()), published + 1);
}

// B merged into A, then A moved onto the now free B: B's fee, frozen at the merge, stays on the
// order beside A's own, which goes on under B's id.
TEST_F(TableMasterOrderTest, AMergedTablesFeeStaysWhenTheOrderMovesOntoThatTable)
{
    storeHourRule("rr1");
    storeTable({{"id", "t1"}, {"name", "A1"}, {"sort", 1}, {"status", "opening"}});
    storeTable({{"id", "t2"}, {"name", "A2"}, {"sort", 2}, {"status", "opening"}});
    const qint64 now = clock().nowMs();
    for (auto [table, order] : {std::pair{"t1", "o1"}, std::pair{"t2", "o2"}})
        storeOpenOrder(table, order,
                       {{"tableParty", {{"id", std::string("p-") + order}, {"tableId", table}, {"tableName", table == std::string("t1") ? "A1" : "A2"},
                                        {"counts", 2}, {"reckonId", "rr1"}, {"status", "opening"}, {"openTime", now - 3 * kHour}}},
                        {"cartList", Json::array({dish(order, 1).toJson()})}});
    TableController& t = startFloor();
    const double one = feeOf(*t.masterOrderOf("t1"));
    ASSERT_GT(one, 0);
    ASSERT_EQ(feeOf(*t.masterOrderOf("t2")), one);

    ASSERT_TRUE(await(t.mergeOrder(table(t, "t1"), {table(t, "t2")})));
    const OrderEntity merged = *t.masterOrderOf("t1");
    EXPECT_EQ(feeOf(merged), 2 * one);
    ASSERT_TRUE(await(t.shiftTable(table(t, "t1"), table(t, "t2"))));
    const OrderEntity moved = *t.masterOrderOf("t2");
    EXPECT_EQ(feeOf(moved), 2 * one);
    EXPECT_EQ(moved.payAmount.toDouble(), merged.payAmount.toDouble());
    EXPECT_EQ(feeOf(stored("o1")), 2 * one);
    EXPECT_EQ(feeOf(lastPublishedOrder()), 2 * one);
    QStringList names;
    for (const auto& l : moved.cartList)
        if (l.typeEnum == QLatin1String("timeCharge"))
            names << l.name;
    EXPECT_EQ(names, QStringList({"A2房台费", "房台费"}));
}

// A dish moved to another table leaves the source only together with reaching the target.
TEST_F(TableMasterOrderTest, AMovedDishThatCannotReachItsTargetStaysWhereItWas)
{
    TableController& t = floor();
    const GoodsCartEntity x = t.masterOrderOf("t1")->cartList.front();
    GoodsCartEntity one = x;
    one.number = 1;
    SqlDatabase::current().connection().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON subOrders WHEN NEW.status = 'closed' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_FALSE(await(t.shiftFood(table(t, "t1"), table(t, "t2"), one)));
    EXPECT_EQ(storedLines("o1"), "x:2");
    EXPECT_EQ(storedLines("o2"), "y:1");
    EXPECT_EQ(linesOf(*t.masterOrderOf("t1")), "x:2");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM subOrders WHERE status <> 'subscribe'")), 0);
    EXPECT_TRUE(syncRecords().empty());
    EXPECT_TRUE(toasts().toasts.contains("error: 子订单保存失败"));

    SqlDatabase::current().connection().execute(QStringLiteral("DROP TRIGGER refuse"));
    ASSERT_TRUE(await(t.shiftFood(table(t, "t1"), table(t, "t2"), one)));
    EXPECT_EQ(storedLines("o1"), "x:1");
    EXPECT_EQ(storedLines("o2"), "y:1 x:1");
    EXPECT_EQ(linesOf(*t.masterOrderOf("t2")), "y:1 x:1");
    EXPECT_EQ(recordKinds(), QStringList({"subOrderEvent/refund", "orderEvent/patch", "orderEvent/patch", "subOrderEvent/closed"}));
}

// The panel shows the moved party's pre-orders as soon as the move is stored, without a reload.
TEST_F(TableMasterOrderTest, APartysPreOrdersShowAtOnceAfterAMove)
{
    TableController& t = floor();
    runTask(t.setActionTable(table(t, "t2")));
    ASSERT_EQ(t.state.subscribeOrderList.get().size(), 1u);
    ASSERT_TRUE(await(t.shiftTable(table(t, "t2"), table(t, "t3"))));
    EXPECT_EQ(t.state.selectedId(), "t3");
    EXPECT_EQ(t.state.actionOrder.get().id, "o2");
    ASSERT_EQ(t.state.subscribeOrderList.get().size(), 1u);
    EXPECT_EQ(t.state.subscribeOrderList.get().front().id, "pre2");
}
