// The table operations headless against a real local database: each stores its rows and its
// sync records together (a fault injected mid-way leaves everything as it was and publishes
// nothing), in the order the backend expects them.
#include "controller/table_test_env.h"
#include "utils/async_utils.h"

namespace {
const qint64 kHour = 3600000;
}

class TableOperationsTest : public TableTestEnv {
protected:
    // The floor of these tests: A1 and A4 free; A2 open for two hours with two batches of
    // dishes on an hourly rule; A3 open with a stored prepayment and a waiting pre-order.
    TableController& floor()
    {
        storeHourRule("rr1");
        storeTable({{"id", "t1"}, {"name", "A1"}, {"sort", 1}});
        storeTable({{"id", "t2"}, {"name", "A2"}, {"sort", 2}, {"status", "opening"}});
        storeTable({{"id", "t3"}, {"name", "A3"}, {"sort", 3}, {"status", "opening"}});
        storeTable({{"id", "t4"}, {"name", "A4"}, {"sort", 4}});
        const qint64 now = clock().nowMs();
        Json party2 = {{"id", "p2"}, {"tableId", "t2"}, {"tableName", "A2"}, {"counts", 3}, {"reckonId", "rr1"},
                       {"status", "opening"}, {"openTime", now - 2 * kHour}};
        storeOpenOrder("t2", "o2",
                       {{"serialNo", "1023"}, {"tableParty", party2},
                        {"cartList", Json::array({dish("x", 3).toJson(), dish("y", 1, 20).toJson()})}, {"payAmount", 50.0}, {"amount", 50.0}});
        for (auto [id, at, lines] : {std::tuple{"b1", now - kHour, Json::array({dish("x", 2).toJson(), dish("y", 1, 20).toJson()})},
                                     std::tuple{"b2", now - 1000, Json::array({dish("x", 1).toJson()})}})
            storeSubOrder({{"id", id}, {"masterId", "o2"}, {"tableId", "t2"}, {"status", "closed"}, {"createdAt", at}, {"cartList", lines}});
        Json pay = {{"id", "pay3"}, {"orderId", "o3"}, {"payType", "cash"}, {"payTypeId", "cash"}, {"payName", "现金支付"}, {"amount", 30.0}, {"changeFee", 0.0}, {"createdAt", now},
                    {"received", 30.0}, {"status", 1}, {"isPrePay", 1}};
        storeOpenOrder("t3", "o3",
                       {{"serialNo", "1024"}, {"cartList", Json::array({dish("x", 1).toJson(), dish("z", 2, 5).toJson()})},
                        {"paymentList", Json::array({pay})}});
        PaymentListSqlService payments;
        EXPECT_TRUE(runTask(payments.add(OrderEntityPaymentList::fromJson(pay))));
        storeSubOrder({{"id", "pre3"}, {"masterId", "o3"}, {"tableId", "t3"}, {"status", "subscribe"}, {"createdAt", now},
                       {"cartList", Json::array({dish("q", 1).toJson()})}});
        TableController& t = startFloor();
        clearRecords();
        return t;
    }
    static void clearRecords() { SqlDatabase::current().connection().execute(QStringLiteral("DELETE FROM syncData")); }
    // Every row the floor writes, as text.
    static std::string snapshot()
    {
        std::string s;
        for (const char* table : {"orders", "subOrders", "paymentList", "tables", "tableSubscribe", "syncData"})
            for (const Json& r : rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromUtf8(table))))
                s += std::string(table) + ": " + r.dump() + "\n";
        return s;
    }
    static std::string memory(TableController& t)
    {
        std::string s;
        for (auto it = t.tableOrderMap.cbegin(); it != t.tableOrderMap.cend(); ++it)
            s += it.key().toStdString() + "=" + it->toJson().dump() + "\n";
        for (const auto& x : t.allTableList)
            s += x.toJson().dump() + "\n";
        return s;
    }
    static void injectFault()
    {
        SqlDatabase::current().connection().exec(
            QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON syncData BEGIN SELECT RAISE(ABORT, 'injected fault'); END;"));
    }
    static OrderEntity stored(const char* id)
    {
        const auto r = rows(QStringLiteral("SELECT id FROM orders WHERE id = ?"), {id});
        OrderSqlService sql;
        return runTask(sql.getInfoById(QString::fromUtf8(id))).value_or(OrderEntity());
    }
    static QString lines(const OrderEntity& o)
    {
        QStringList r;
        for (const auto& l : o.cartList)
            r << QStringLiteral("%1:%2/%3").arg(l.id).arg(l.number).arg(l.refundNumber);
        return r.join(QLatin1Char(' '));
    }
    TableInfoEntity table(TableController& t, const char* id) { return *t.tableById(QString::fromUtf8(id)); }
};

TEST_F(TableOperationsTest, OpeningMakesOneMasterOrderAndPublishesIt)
{
    TableController& t = floor();
    SalesClerkEntity clerk = SalesClerkEntity::fromJson(Json{{"id", "sc1"}, {"name", "小李"}});
    ASSERT_TRUE(await(t.openTableWithParty(table(t, "t1"), 4, QStringLiteral("rr1"), std::nullopt, clerk)));
    const auto order = t.masterOrderOf("t1");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->isMaster, 1);
    EXPECT_EQ(order->status, "opening");
    EXPECT_EQ(order->sendType, "table");
    EXPECT_EQ(order->tableParty->counts, 4);
    EXPECT_EQ(order->tableParty->reckonId, "rr1");
    EXPECT_EQ(order->guideName, "小李");
    EXPECT_FALSE(order->memberId);
    EXPECT_EQ(stored(order->id.toUtf8().constData()).id, order->id);
    EXPECT_EQ(rows("SELECT status FROM tables WHERE id = 't1'")[0]["status"], "opening");
    EXPECT_EQ(recordKinds(), QStringList({"orderEvent/add", "tableEvent/openTable"}));
    EXPECT_EQ(t.state.selectedId(), "t1");
    EXPECT_EQ(t.state.actionOrder.get().id, order->id);

    // The same table again: refused, nothing more.
    const std::string before = snapshot();
    EXPECT_FALSE(await(t.openTableWithParty(table(t, "t1"), 2, std::nullopt, std::nullopt, std::nullopt)));
    EXPECT_TRUE(toasts().toasts.contains("info: 该房台已开台"));
    EXPECT_EQ(snapshot(), before);
}

// Each operation with a write that fails after its rows: nothing stored, nothing published,
// the floor in memory as it was.
TEST_F(TableOperationsTest, AFaultMidwayLeavesEverythingUnchanged)
{
    TableController& t = floor();
    dialogs->authorise = {true, true, true, true};
    dialogs->confirm = {true, true, true};
    injectFault();
    const std::string rowsBefore = snapshot();
    const std::string memoryBefore = memory(t);
    const GoodsCartEntity x = t.masterOrderOf("t2")->cartList.front();
    OrderEntityPaymentList prepay = OrderEntityPaymentList::fromJson(
        Json{{"id", "pp"}, {"orderId", "o2"}, {"payType", "cash"}, {"payTypeId", "cash"}, {"payName", "现金支付"}, {"amount", 10.0},
             {"received", 10.0}, {"changeFee", 0.0}, {"status", 1}, {"isPrePay", 1}, {"createdAt", 1}});
    OrderEntity refund = OrderEntity::fromJson(storable({{"id", "rf"}, {"status", "refund"}, {"masterId", "o2"}, {"tableId", "t2"},
                                                         {"refundAmount", -10.0},
                                                         {"cartList", Json::array({Json{{"id", "x"}, {"number", 1}, {"refundNumber", -1}}})}}));
    SubOrderSqlService subs;
    const OrderEntity b2 = runTask(subs.getInfoById(QStringLiteral("b2"))).value();
    const OrderEntity pre = runTask(subs.getInfoById(QStringLiteral("pre3"))).value();

    struct Op {
        const char* name;
        std::function<QCoro::Task<bool>()> run;
    } ops[] = {
        {"open", [&] { return t.openTableWithParty(table(t, "t1"), 2, std::nullopt, std::nullopt, std::nullopt); }},
        {"move", [&] { return t.shiftTable(table(t, "t2"), table(t, "t4")); }},
        {"merge", [&] { return t.mergeOrder(table(t, "t2"), {table(t, "t3")}); }},
        {"refund a dish", [&] {
             GoodsCartEntity l = x;
             l.refundNumber = -1;
             return t.refundPartOrder(*t.masterOrderOf("t2"), l);
         }},
        {"refund a batch", [&] { return t.refundSubOrder(b2, refund); }},
        {"pause", [&] { return t.tableStopTiming(*t.masterOrderOf("t2")); }},
        {"member", [&] { return t.setMemberInfo("t2", MemberInfoEntity::fromJson(Json{{"id", "mb1"}, {"name", "陈"}})); }},
        {"party", [&] { return t.updateTableParty("t2", 5, std::nullopt); }},
        {"prepay", [&] { return t.updateTableOrderAdvancePayment(table(t, "t2"), prepay); }},
        {"close", [&] { return t.closeTableTask("t2", true); }},
        {"cancel a pre-order", [&] { return t.refundSubscribeOrder(pre); }},
        {"give", [&]() -> QCoro::Task<bool> {
             auto sel = t.setActionTable(table(t, "t2"));
             co_await std::move(sel);
             auto g = t.goodsGiveByInfo(x);
             co_return co_await std::move(g);
         }},
        {"cancel", [&]() -> QCoro::Task<bool> {
             auto sel = t.setActionTable(table(t, "t2"));
             co_await std::move(sel);
             auto c = t.cancelTableOrder();
             co_return co_await std::move(c);
         }},
    };
    for (auto& op : ops) {
        toasts().toasts.clear();
        EXPECT_FALSE(await(op.run())) << op.name;
        EXPECT_EQ(snapshot(), rowsBefore) << op.name;
        EXPECT_EQ(memory(t), memoryBefore) << op.name;
        EXPECT_EQ(toasts().toasts.filter("error: ").size(), 1) << op.name << ": " << toasts().toasts.join(" | ").toStdString();
    }
}

// A pre-order is cancelled only while it is stored as waiting: one that another till issued (or
// cancelled) since its card was drawn keeps its stored status, and nothing is published.
TEST_F(TableOperationsTest, APreOrderIsCancelledOnlyWhileItIsStoredAsWaiting)
{
    TableController& t = floor();
    SubOrderSqlService subs;
    const OrderEntity shown = runTask(subs.getInfoById(QStringLiteral("pre3"))).value(); // as its card holds it
    const struct {
        const char* stored;
        bool cancels;
        const char* after;
    } cases[] = {{"closed", false, "closed"}, {"cancelled", false, "cancelled"}, {"subscribe", true, "cancelled"}};
    for (const auto& k : cases) {
        SqlDatabase::current().connection().execute(QStringLiteral("UPDATE subOrders SET status = ? WHERE id = 'pre3'"), {k.stored});
        clearRecords();
        toasts().toasts.clear();
        EXPECT_EQ(await(t.refundSubscribeOrder(shown)), k.cancels) << k.stored;
        EXPECT_EQ(rows("SELECT status FROM subOrders WHERE id = 'pre3'")[0]["status"], k.after) << k.stored;
        if (k.cancels) {
            EXPECT_EQ(recordKinds(), QStringList{"subOrderEvent/patch"});
            EXPECT_TRUE(toasts().toasts.contains("success: 操作成功"));
        } else {
            EXPECT_TRUE(recordKinds().isEmpty()) << k.stored;
            EXPECT_EQ(toasts().toasts, QStringList{"error: 该预点单已处理"}) << k.stored;
        }
    }
}

TEST_F(TableOperationsTest, MovingATablePublishesTheOrderThenBothTables)
{
    TableController& t = floor();
    const OrderEntity before = *t.masterOrderOf("t2");
    ASSERT_EQ(before.cartList.back().id, "t2") << "the fee line under the old table";
    ASSERT_TRUE(await(t.shiftTable(table(t, "t2"), table(t, "t4"))));
    EXPECT_EQ(recordKinds(), QStringList({"orderEvent/patch", "tableEvent/closeTable", "tableEvent/openTable"}));
    const OrderEntity moved = stored("o2");
    EXPECT_EQ(moved.tableId, "t4");
    EXPECT_EQ(moved.tableParty->tableName, "A4");
    EXPECT_EQ(moved.tableParty->openTime, before.tableParty->openTime);
    EXPECT_EQ(moved.serialNo, "1023");
    EXPECT_EQ(lines(moved), "x:3/0 y:1/0 t4:2/0") << "one fee line, under the new table";
    EXPECT_FALSE(t.masterOrderOf("t2"));
    EXPECT_EQ(t.masterOrderOf("t4")->id, "o2");
    EXPECT_EQ(t.tableById("t2")->status, "closed");
    EXPECT_EQ(t.tableById("t4")->status, "opening");
    EXPECT_EQ(rows("SELECT status FROM tables WHERE id = 't4'")[0]["status"], "opening");
    // Sub-orders stay with the order and keep the table they were ordered at.
    EXPECT_EQ(count("SELECT count(*) FROM subOrders WHERE masterId = 'o2' AND tableId = 't2'"), 2);
    // An occupied target is refused.
    EXPECT_FALSE(await(t.shiftTable(table(t, "t4"), table(t, "t3"))));
}

TEST_F(TableOperationsTest, MergingIsOneTransactionWithPaymentsMovedOnce)
{
    TableController& t = floor();
    ASSERT_TRUE(await(t.mergeOrder(table(t, "t2"), {table(t, "t3")})));
    EXPECT_EQ(recordKinds(), QStringList({"subOrderEvent/closed", "orderEvent/patch", "tableEvent/closeTable", "orderEvent/patch"}));
    const OrderEntity master = stored("o2");
    EXPECT_EQ(lines(master), "x:4/0 y:1/0 z:2/0 t2:2/0");
    ASSERT_EQ(master.paymentList.size(), 1u);
    EXPECT_EQ(master.paymentList[0].id, "pay3");
    EXPECT_EQ(count("SELECT count(*) FROM paymentList"), 1) << "the prepayment is one row, now the master's";
    EXPECT_EQ(rows("SELECT orderId FROM paymentList")[0]["orderId"], "o2");
    const OrderEntity merged = stored("o3");
    EXPECT_EQ(merged.status, "merge");
    EXPECT_EQ(merged.masterId, "o2");
    EXPECT_TRUE(merged.paymentList.empty());
    const auto batch = rows("SELECT serialNo, status FROM subOrders WHERE masterId = 'o2' AND status = 'merge'");
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0]["serialNo"], "1023-3") << "after the two batches of A2";
    EXPECT_EQ(count("SELECT count(*) FROM subOrders WHERE id = 'pre3' AND masterId = 'o2'"), 1) << "the pre-order follows";
    EXPECT_EQ(t.tableById("t3")->status, "closed");
    EXPECT_FALSE(t.masterOrderOf("t3"));
    EXPECT_DOUBLE_EQ(t.masterOrderOf("t2")->paidAmount.toDouble(), 30.0);
}

// A3's prepayment was taken at another till: it is in A3's order only, with no row here. The
// merge carries it all the same, held in the master order as it came.
TEST_F(TableOperationsTest, MergingCarriesAPrepaymentHeldOnlyInTheOrder)
{
    TableController& t = floor();
    SqlDatabase::current().connection().execute(QStringLiteral("DELETE FROM paymentList"));
    ASSERT_TRUE(await(t.mergeOrder(table(t, "t2"), {table(t, "t3")})));
    const OrderEntity master = stored("o2");
    ASSERT_EQ(master.paymentList.size(), 1u);
    EXPECT_EQ(master.paymentList[0].id, "pay3");
    EXPECT_EQ(master.paymentList[0].orderId, "o2");
    EXPECT_DOUBLE_EQ(t.masterOrderOf("t2")->paidAmount.toDouble(), 30.0);
    EXPECT_EQ(count("SELECT count(*) FROM paymentList"), 0);
    EXPECT_TRUE(stored("o3").paymentList.empty());
    // The master order the backend receives last holds it.
    const auto sent = rows("SELECT content FROM syncData WHERE type = 'orderEvent' ORDER BY rowid");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(Json::parse(sent.back()["content"].get<std::string>())["paymentList"].size(), 1u);
}

TEST_F(TableOperationsTest, ADishRefundIsBookedOnTheNewestBatchFirst)
{
    TableController& t = floor();
    GoodsCartEntity x = t.masterOrderOf("t2")->cartList.front();
    x.refundNumber = -2;
    ASSERT_TRUE(await(t.refundPartOrder(*t.masterOrderOf("t2"), x)));
    EXPECT_EQ(recordKinds(), QStringList({"subOrderEvent/refund", "subOrderEvent/patch", "subOrderEvent/patch", "orderEvent/patch"}));
    SubOrderSqlService subs;
    EXPECT_EQ(lines(runTask(subs.getInfoById("b2")).value()), "x:1/-1");
    EXPECT_EQ(lines(runTask(subs.getInfoById("b1")).value()), "x:2/-1 y:1/0");
    const auto refund = rows("SELECT id FROM subOrders WHERE status = 'refund'");
    ASSERT_EQ(refund.size(), 1u);
    const OrderEntity r = runTask(subs.getInfoById(toQ(refund[0]["id"].get<std::string>()))).value();
    EXPECT_EQ(lines(r), "x:0/-2");
    EXPECT_DOUBLE_EQ(r.refundAmount, -20.0);
    EXPECT_TRUE(r.paymentList.empty());
    EXPECT_EQ(lines(stored("o2")), "x:1/0 y:1/0 t2:2/0");
    EXPECT_TRUE(toasts().toasts.contains("success: 操作成功"));

    // The rest of the line: the line leaves the master order.
    clearRecords();
    x.refundNumber = -1;
    ASSERT_TRUE(await(t.refundPartOrder(*t.masterOrderOf("t2"), x)));
    EXPECT_EQ(lines(stored("o2")), "y:1/0 t2:2/0");
    // The time charge is no dish to refund.
    GoodsCartEntity fee = t.masterOrderOf("t2")->cartList.back();
    fee.refundNumber = -1;
    EXPECT_FALSE(await(t.refundPartOrder(*t.masterOrderOf("t2"), fee)));
}

TEST_F(TableOperationsTest, PausedTimeIsNeverCharged)
{
    TableController& t = floor();
    EXPECT_DOUBLE_EQ(*t.masterOrderOf("t2")->reckonFee, 20.0); // two hours at 10
    ASSERT_TRUE(await(t.tableStopTiming(*t.masterOrderOf("t2"))));
    EXPECT_EQ(recordKinds(), QStringList({"orderEvent/patch"}));
    EXPECT_EQ(stored("o2").tableParty->status, "closed");
    clock().advance(kHour);
    reload(t);
    EXPECT_DOUBLE_EQ(*t.masterOrderOf("t2")->reckonFee, 20.0) << "the paused hour is not charged";
    ASSERT_TRUE(await(t.tableStartTiming(*t.masterOrderOf("t2"))));
    clock().advance(kHour / 2);
    reload(t);
    EXPECT_DOUBLE_EQ(*t.masterOrderOf("t2")->reckonFee, 25.0) << "two and a half hours charged of three and a half";
    EXPECT_EQ(stored("o2").tableParty->pauseDuration, kHour);
    EXPECT_EQ(recordKinds(), QStringList({"orderEvent/patch", "orderEvent/patch"}));
}

TEST_F(TableOperationsTest, ClosingAndCancelling)
{
    TableController& t = floor();
    const qint64 now = clock().nowMs();
    storeReservation({{"id", "r2"}, {"tableId", "t2"}, {"theDay", toStd(today(now))}, {"accurateTime", now + kHour}});
    reload(t);
    // Settled elsewhere: closed here without a record, and shown reserved.
    ASSERT_TRUE(await(t.closeTableTask("t2", false)));
    EXPECT_TRUE(recordKinds().isEmpty());
    EXPECT_EQ(t.tableById("t2")->status, "subscribe");
    EXPECT_EQ(rows("SELECT status FROM tables WHERE id = 't2'")[0]["status"], "closed");
    EXPECT_FALSE(t.masterOrderOf("t2"));

    // A3 has a prepayment: it cannot be cancelled.
    await(t.setActionTable(table(t, "t3")));
    EXPECT_FALSE(await(t.cancelTableOrder()));
    EXPECT_TRUE(toasts().toasts.contains("info: 已有支付记录，不允许撤单"));

    // A table opened without dishes, no amount: no authorisation, no question.
    ASSERT_TRUE(await(t.openTableWithParty(table(t, "t1"), 2, std::nullopt, std::nullopt, std::nullopt)));
    clearRecords();
    dialogs->calls.clear();
    await(t.setActionTable(table(t, "t1")));
    ASSERT_TRUE(await(t.cancelTableOrder()));
    EXPECT_TRUE(dialogs->calls.isEmpty()) << dialogs->calls.join(" | ").toStdString();
    EXPECT_EQ(recordKinds(), QStringList({"orderEvent/cancelled", "tableEvent/closeTable"}));
    EXPECT_EQ(count("SELECT count(*) FROM orders WHERE tableId = 't1' AND status = 'cancelled'"), 1);
    EXPECT_FALSE(t.state.hasSelection());
}

// What each kind of line offers on its dish card, and what the controller does when asked
// anyway: the time charge is no dish (no refund, move, gift or kitchen reprint), a gift is not
// given twice.
TEST_F(TableOperationsTest, TheTimeChargeLineIsNoDish)
{
    TableController& t = floor();
    const OrderEntity master = *t.masterOrderOf("t2");
    const GoodsCartEntity fee = master.cartList.back();
    ASSERT_EQ(fee.id, "t2");
    GoodsCartEntity gift = master.cartList.front();
    gift.isGive = 1;
    struct Case {
        const char* name;
        GoodsCartEntity line;
        bool refund, move, give, reprint;
    } cases[] = {
        {"a dish", master.cartList.front(), true, true, true, true},
        {"a given dish", gift, true, true, false, true},
        {"the time charge", fee, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TableController::lineOffersRefund(c.line), c.refund) << c.name;
        EXPECT_EQ(TableController::lineOffersMove(c.line), c.move) << c.name;
        EXPECT_EQ(TableController::lineOffersGive(c.line), c.give) << c.name;
        EXPECT_EQ(TableController::lineOffersReprint(c.line), c.reprint) << c.name;
    }
    // Asked for the time charge all the same: nothing is stored, published or asked.
    await(t.setActionTable(table(t, "t2")));
    dialogs->authorise = {true};
    dialogs->calls.clear();
    const std::string before = snapshot();
    EXPECT_FALSE(await(t.refundLine("t2", fee, -1)));
    EXPECT_FALSE(await(t.goodsGiveByInfo(fee)));
    EXPECT_FALSE(await(t.shiftFood(table(t, "t2"), table(t, "t3"), fee)));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(dialogs->calls.isEmpty()) << dialogs->calls.join(" | ").toStdString();
}

// 赠送 needs the counter's gift right: without it a manager is asked, and a refusal gives nothing.
TEST_F(TableOperationsTest, GivingADishNeedsTheGiftRight)
{
    TableController& t = floor();
    await(t.setActionTable(table(t, "t2")));
    const GoodsCartEntity x = t.masterOrderOf("t2")->cartList.front();
    ASSERT_EQ(x.id, "x");

    // The clerk lacks it, the manager refuses.
    dialogs->authorise = {false};
    dialogs->calls.clear();
    const std::string before = snapshot();
    EXPECT_FALSE(await(t.goodsGiveByInfo(x)));
    EXPECT_EQ(dialogs->calls, QStringList{"authCheckPasswordDialog"});
    EXPECT_EQ(snapshot(), before);

    // The clerk has it: no question; the line is given, keeping its id (its batch still knows
    // it), and published.
    main->state.cashierInfo.update([](CashierInfoEntity& c) { c.menuSnap = QStringLiteral(R"({"Cashier":{"sales":{"order":["settle","give"]}}})"); });
    dialogs->calls.clear();
    ASSERT_TRUE(await(t.goodsGiveByInfo(x)));
    EXPECT_TRUE(dialogs->calls.isEmpty()) << dialogs->calls.join(" | ").toStdString();
    EXPECT_EQ(recordKinds(), QStringList({"orderEvent/patch"}));
    const OrderEntity after = stored("o2");
    const auto given = std::find_if(after.cartList.begin(), after.cartList.end(), [](const GoodsCartEntity& l) { return l.isGive == 1; });
    ASSERT_NE(given, after.cartList.end());
    EXPECT_EQ(given->id, "x");
    EXPECT_EQ(given->salePrice, 0);
    EXPECT_EQ(given->number, 3);
}

// A dish moved to another occupied table: the target is checked before anything leaves the
// source; the dish leaves as a refund of the source, then reaches the target as a batch.
TEST_F(TableOperationsTest, MovingADishRefundsItHereThenOrdersItThere)
{
    TableController& t = floor();
    const GoodsCartEntity y = t.masterOrderOf("t2")->cartList[1];
    ASSERT_EQ(y.id, "y");

    // A free table or the same table is no target: nothing stored or published.
    const std::string before = snapshot();
    EXPECT_FALSE(await(t.shiftFood(table(t, "t2"), table(t, "t1"), y)));
    EXPECT_FALSE(await(t.shiftFood(table(t, "t2"), table(t, "t2"), y)));
    EXPECT_EQ(snapshot(), before);

    // A failed refund places nothing at the target.
    injectFault();
    const QString target = lines(stored("o3"));
    const QString source = lines(stored("o2"));
    EXPECT_FALSE(await(t.shiftFood(table(t, "t2"), table(t, "t3"), y)));
    EXPECT_EQ(lines(stored("o3")), target);
    EXPECT_EQ(lines(stored("o2")), source);
    EXPECT_EQ(lines(*t.masterOrderOf("t2")), "x:3/0 y:1/0 t2:2/0");
    SqlDatabase::current().connection().exec(QStringLiteral("DROP TRIGGER injected"));

    ASSERT_TRUE(await(t.shiftFood(table(t, "t2"), table(t, "t3"), y)));
    EXPECT_EQ(lines(stored("o2")), "x:3/0 t2:2/0");
    EXPECT_EQ(lines(stored("o3")), "x:1/0 z:2/0 y:1/0");
    EXPECT_EQ(lines(*t.masterOrderOf("t3")), "x:1/0 z:2/0 y:1/0");
    const QStringList kinds = recordKinds();
    ASSERT_GE(kinds.size(), 3);
    EXPECT_EQ(kinds.mid(0, 2), QStringList({"subOrderEvent/refund", "subOrderEvent/patch"})) << kinds.join(' ').toStdString();
    EXPECT_TRUE(kinds.indexOf("orderEvent/patch") >= 0);
    EXPECT_EQ(kinds.count("subOrderEvent/closed"), 1) << kinds.join(' ').toStdString();
    // The refund says where the dish went; the batch at the target names the target's order.
    const auto refund = rows("SELECT remark FROM subOrders WHERE status = 'refund' AND masterId = 'o2'");
    ASSERT_EQ(refund.size(), 1u);
    EXPECT_EQ(refund[0]["remark"], "A2 转 t3"); // the party names of the fixture
    EXPECT_EQ(count("SELECT count(*) FROM subOrders WHERE masterId = 'o3' AND status = 'closed'"), 1);
}
