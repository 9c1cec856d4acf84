// Online orders taken or refused at the till: by business mode and kind, once, and all or nothing.
#include "controller/orders_test_env.h"
#include "service/sync/sync_data_service.h"
#include "sql/service/sale_statistic_sql_service.h"

namespace {

// Runs online orders through OrderController against a local database and checks what each attempt
// leaves behind. waiting() stores an order in netOrder, a test accepts or refuses it, and the
// outcome is read back from the row's isHandle, the syncData queue, the toasts and the recorded
// calls to the cashier and the tables. isHandle is 0 while the order waits, 1 once it is accepted
// and -1 once it is refused. A table batch, told by its masterId, is merged into its table's order
// by the cashier, while other orders are stored in orders with statistics rows.
class NetOrders : public OrdersTestEnv {
protected:
    // A paid mini-app order waiting in "netOrder": 酸菜鱼 at a member price 22.5 (list 25) x2.
    OrderEntity waiting(const QString& id, const std::string& changes = "{}")
    {
        // The amounts agree with each other: 22.5 x 2 = 45 is the line total, the amount due and
        // the payment. At the list price the line would come to 50, which is how the refusal test
        // tells the two prices apart.
        Json o = J("{'status':'closed','orderType':'miniapp','sendType':'takeself','serialNo':'12','payAmount':45,'claimNo':'0012','cartList':["
                   "{'id':'l1','name':'酸菜鱼','skuId':'rs011','productId':'rg01','salePrice':22.5,'originPrice':25,'number':2,'totalPrice':45}],"
                   "'paymentList':[{'id':'pay1','payType':'wechatPay','amount':45,'received':45}]}");
        o["id"] = id.toStdString();
        // One minute in the past, so that an accepted order stored with the current time can be
        // told from one that kept its own createdAt.
        o["createdAt"] = clock().nowMs() - 60000;
        // Merged last, so changes can replace the id and createdAt too. update() replaces
        // top-level keys whole: a cartList given here replaces the list and is not merged line by
        // line.
        o.update(J(changes));
        return storeNetOrder(o.dump(), 0);
    }
    // Reads the column itself, not an entity held by a test, which goes stale after the first
    // attempt. front() needs a row, so the id must have been stored by waiting() first.
    static qint64 isHandle(const QString& id)
    {
        return rows(QStringLiteral("SELECT isHandle FROM netOrder WHERE id = ?"), {id.toStdString()}).front()["isHandle"].get<qint64>();
    }
};

} // namespace

// One controller serves all the cases, so the business mode has to be read at the moment an order
// is accepted and not when the controller starts.
TEST_F(NetOrders, AcceptanceByModeKindAndBatch)
{
    // Mode and kind decide together: 'normal' is refused in munchies but taken in regimen, and a
    // table batch is taken in restaurant but refused in market and munchies. A refused case has an
    // empty record because nothing may be queued for it.
    struct Case {
        const char* mode;
        const char* changes;
        bool accepted;
        const char* record; // the acceptance's content type, or "" for none
        const char* toast;
    } cases[] = {
        {"restaurant", "{}", true, "order", "success: 接单成功"},
        {"restaurant", "{'sendType':'takeaway'}", true, "order", "success: 接单成功"},
        {"munchies", "{'sendType':'takeaway'}", true, "order", "success: 接单成功"},
        {"munchies", "{'sendType':'munchies'}", true, "order", "success: 接单成功"},
        {"munchies", "{'sendType':'normal'}", false, "", "info: 快餐模式只接外卖、自提和快餐订单，请退单"},
        {"market", "{'sendType':'takeself'}", true, "order", "success: 接单成功"},
        {"regimen", "{'sendType':'normal'}", true, "order", "success: 接单成功"},
        {"restaurant", "{'sendType':'table','masterId':'m1','tableId':'rt03','tableParty':{'tableName':'A03'}}", true, "subOrder",
         "success: 接单成功"},
        {"market", "{'sendType':'table','masterId':'m1','tableId':'rt03'}", false, "", "info: 当前经营模式不能接房台订单，请退单"},
        {"munchies", "{'sendType':'table','masterId':'m1','tableId':'rt03'}", false, "", "info: 当前经营模式不能接房台订单，请退单"},
    };
    OrderController& c = start();
    TableInfoEntity table;
    table.id = QStringLiteral("rt03");
    // The accepted batch names rt03, so the table has to be known before the loop; the id is all
    // that is filled in.
    tables->tables = {table};
    int n = 0;
    for (const Case& k : cases) {
        const QString what = QStringLiteral("%1 %2").arg(QLatin1String(k.mode), QLatin1String(k.changes));
        // Empties the queue so that index 0 below belongs to this case. Rows in netOrder, orders
        // and saleStatistic stay, which is why each case has its own id and the counts below
        // filter by it.
        rows(QStringLiteral("DELETE FROM syncData"));
        toasts().toasts.clear();
        cashier->shopRecord.registerType = QLatin1String(k.mode);
        const QString id = QStringLiteral("n%1").arg(++n);
        const OrderEntity order = waiting(id, k.changes);
        // The refused table cases are batches too, but they leave the loop at the continue, so the
        // merge checks below run for the restaurant case alone.
        const bool batch = order.masterId.has_value();
        runTask(c.acceptNetOrder(order));
        clock().settle();
        // A mode that cannot take the order leaves it at 0, not at -1: the toast asks for a
        // refund, and that separate step is what marks it refused.
        EXPECT_EQ(isHandle(id), k.accepted ? 1 : 0) << what.toStdString();
        // value(0) gives an empty string when there was no toast, so a missing message fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(toasts().toasts.value(0), QString::fromUtf8(k.toast)) << what.toStdString();
        if (!k.accepted) {
            EXPECT_EQ(count(QStringLiteral("syncData")), 0) << what.toStdString();
            continue;
        }
        ASSERT_EQ(syncRecords(), QStringList{"eventAcceptOrder/patch"}) << what.toStdString();
        EXPECT_EQ(syncContent(0)["type"], k.record) << what.toStdString();
        EXPECT_EQ(syncContent(0)["id"], id.toStdString());
        if (batch) {
            // The calls pile up over the cases, so the order id in the text is what ties this
            // merge to the current one.
            EXPECT_TRUE(cashier->calls.contains(QStringLiteral("saveSubOrder ") + id));
            EXPECT_TRUE(tables->calls.contains(QStringLiteral("setActionTable rt03")));
            EXPECT_EQ(count(QStringLiteral("orders"), QStringLiteral("id = '%1'").arg(id)), 0) << "merged by the cashier, not stored here";
        } else {
            // Stored with the moment it was taken, its lines counted once.
            const auto stored = storedOrder(id);
            ASSERT_TRUE(stored) << what.toStdString();
            EXPECT_EQ(stored->createdAt, clock().nowMs());
            // The statistics id is made from the order id and the line id. Line l1 occurs in every
            // case, and without the order's part the rows would collide.
            EXPECT_EQ(count(QStringLiteral("saleStatistic"), QStringLiteral("id = '%1'").arg(SaleStatisticSqlService::statisticId(id, QStringLiteral("l1")))), 1)
                << what.toStdString();
            // sellOut is not cleared between cases, so the last entry is compared: the two
            // portions sold are taken off the limit of rs011.
            EXPECT_EQ(cashier->sellOut.value(cashier->sellOut.size() - 1), "off rs011 x2") << what.toStdString();
        }
    }
}

// The same entity is passed each time and still looks unhandled, so the decision has to come from
// what is stored, not from the copy the caller holds.
TEST_F(NetOrders, AcceptedOnceWhateverTheRace)
{
    OrderController& c = start();
    const OrderEntity order = waiting(QStringLiteral("n1"));
    runTask(c.acceptNetOrder(order));
    runTask(c.acceptNetOrder(order)); // a second tap on a stale panel
    EXPECT_EQ(lastToast(), "info: 该订单已处理");
    // The engine meets the same order again (a replay): it is not taken a second time.
    EXPECT_EQ(runTask(SyncDataService::acceptOnlineOrder(order, false, {})), SyncDataService::OnlineAccept::alreadyHandled);
    EXPECT_EQ(syncRecords(), QStringList{"eventAcceptOrder/patch"});
    EXPECT_EQ(count(QStringLiteral("saleStatistic")), 1);
    EXPECT_EQ(cashier->sellOut.size(), 1);

    // And an order the engine took first is not taken again by hand.
    const OrderEntity pushed = completeOrder("{'id':'n2','status':'closed','payAmount':5,'cartList':[{'id':'x','number':1,'totalPrice':5}]}");
    EXPECT_EQ(runTask(SyncDataService::acceptOnlineOrder(pushed, false, {})), SyncDataService::OnlineAccept::accepted);
    // The flag differs from the call before, yet the answer is alreadyHandled: whoever asks second
    // is turned away, whichever way the order was first taken.
    EXPECT_EQ(runTask(SyncDataService::acceptOnlineOrder(pushed, true, {})), SyncDataService::OnlineAccept::alreadyHandled);
    // One record for n1 and one for n2; the repeated attempts on both added nothing.
    EXPECT_EQ(count(QStringLiteral("syncData")), 2);
}

// Breaks one table at a time. Whichever of the three writes fails, those that went before it must
// be undone as well, or the snapshot would differ.
TEST_F(NetOrders, AFailedAcceptanceChangesNothing)
{
    OrderController& c = start();
    const OrderEntity order = waiting(QStringLiteral("n1"));
    const QString before = snapshot();
    for (const char* table : {"orders", "saleStatistic", "syncData"}) {
        failWritesTo(QLatin1String(table));
        runTask(c.acceptNetOrder(order));
        // Healed within the round so that each round has a single broken table and shows the
        // rollback for that one.
        healWritesTo(QLatin1String(table));
        EXPECT_EQ(snapshot(), before) << table;
        EXPECT_EQ(lastToast(), "error: 订单保存失败") << table;
    }
    // Sell-out limits are not part of the database write, so they may be reduced only after it has
    // succeeded; three failed attempts must leave no entry.
    EXPECT_TRUE(cashier->sellOut.isEmpty());
    runTask(c.acceptNetOrder(order));
    EXPECT_EQ(isHandle(QStringLiteral("n1")), 1) << "still waiting, so it can be taken once the disk is back";
}

// Taking a table batch, merging it and queueing its acceptance are one write: when it fails (here
// the acceptance cannot be stored) the batch still waits, to be offered again, and nothing is
// queued; once it goes through, a second tap finds it taken.
TEST_F(NetOrders, ATableBatchIsTakenMergedAndAcceptedTogetherOrNotAtAll)
{
    OrderController& c = start();
    const OrderEntity batch = waiting(QStringLiteral("n1"), "{'sendType':'table','masterId':'m1','tableId':'rt03'}");
    failWritesTo(QStringLiteral("syncData"));
    runTask(c.acceptNetOrder(batch));
    healWritesTo(QStringLiteral("syncData"));
    EXPECT_EQ(isHandle(QStringLiteral("n1")), 0) << "not taken without its acceptance";
    EXPECT_EQ(count(QStringLiteral("syncData")), 0);
    runTask(c.acceptNetOrder(batch));
    EXPECT_EQ(isHandle(QStringLiteral("n1")), 1);
    EXPECT_EQ(syncRecords(), QStringList{"eventAcceptOrder/patch"});
    runTask(c.acceptNetOrder(batch));
    EXPECT_EQ(lastToast(), "info: 该订单已处理");
    // The failed attempt got as far as the merge and the successful one merged again, which makes
    // 2. A third call would mean that the check for a handled order comes after the merge.
    EXPECT_EQ(cashier->calls.count(QStringLiteral("saveSubOrder n1")), 2) << "the second tap merges nothing";
    EXPECT_EQ(syncRecords(), QStringList{"eventAcceptOrder/patch"});
}

// Here the database works and the cashier declines the merge. The batch must not be marked as
// taken on the way, or it could not be offered again.
TEST_F(NetOrders, ATableBatchThatCannotBeMergedKeepsWaiting)
{
    OrderController& c = start();
    cashier->mergeSubOrder = [](const OrderEntity&) { return false; };
    const OrderEntity batch = waiting(QStringLiteral("n1"), "{'sendType':'table','masterId':'m1','tableId':'rt03'}");
    runTask(c.acceptNetOrder(batch));
    EXPECT_EQ(isHandle(QStringLiteral("n1")), 0);
    EXPECT_EQ(count(QStringLiteral("syncData")), 0);
    cashier->mergeSubOrder = [](const OrderEntity&) { return true; };
    runTask(c.acceptNetOrder(batch));
    EXPECT_EQ(isHandle(QStringLiteral("n1")), 1);
    EXPECT_EQ(syncRecords(), QStringList{"eventAcceptOrder/patch"});
    // Compares the whole object, so an added field fails the test as surely as a wrong one.
    EXPECT_EQ(syncContent(0), (Json{{"id", "n1"}, {"type", "subOrder"}})) << "the batch and its kind, nothing more";
}

TEST_F(NetOrders, RefusalReturnsWhatWasPaidAndIsAllOrNothing)
{
    // Every refusal ends with {"id", "type": "subOrder"}, a plain online order's too.
    struct Case {
        const char* changes;
        // The expected order in the queue: the refund, the cancelled order, then the closing
        // record. The checks below read them by index 0, 1 and 2.
        QStringList records;
    } cases[] = {
        {"{}", {"orderEvent/refund", "orderEvent/patch", "eventAcceptOrder/patch"}},
        {"{'sendType':'table','masterId':'m1','tableId':'rt03'}", {"subOrderEvent/refund", "subOrderEvent/patch", "eventAcceptOrder/patch"}},
    };
    OrderController& c = start();
    int n = 0;
    for (const Case& k : cases) {
        rows(QStringLiteral("DELETE FROM syncData"));
        const QString id = QStringLiteral("n%1").arg(++n);
        const OrderEntity order = waiting(id, k.changes);
        // Puts the order on the panel first, so that the check on netOrderInfo can see the refusal
        // reach the shown copy as well as the row.
        c.setNetOrderInfo(order);
        ASSERT_TRUE(runTask(c.refundNetOrder(order))) << k.changes;
        EXPECT_EQ(syncRecords(), k.records) << k.changes;
        const Json refund = syncContent(0);
        EXPECT_EQ(refund["refundAmount"], 45) << "what was paid, not the list price 50";
        // The signs differ: refundAmount is a positive 45 while the payment row is -45. The
        // payment also keeps its own id, pay1.
        EXPECT_EQ(refund["paymentList"][0]["amount"], -45);
        EXPECT_EQ(refund["paymentList"][0]["id"], "pay1");
        EXPECT_EQ(syncContent(1)["status"], "cancelled");
        EXPECT_EQ(syncContent(2), (Json{{"id", id.toStdString()}, {"type", "subOrder"}})) << k.changes;
        const auto row = rows(QStringLiteral("SELECT status, isHandle, refundAmount FROM netOrder WHERE id = ?"), {id.toStdString()}).front();
        EXPECT_EQ(row["status"], "cancelled");
        EXPECT_EQ(row["isHandle"], -1);
        EXPECT_EQ(row["refundAmount"], 45);
        EXPECT_EQ(c.state.netOrderInfo.get().isHandle, -1);
        EXPECT_EQ(count(QStringLiteral("orders")), 0) << "a refusal's refund lives on the backend";
    }
    // The toasts are not cleared in this loop, so the count is 2, one for each case.
    EXPECT_EQ(toasts().toasts.count(QStringLiteral("success: 操作成功")), 2);

    // A failure anywhere leaves the order waiting and publishes nothing, the final record included.
    const OrderEntity order = waiting(QStringLiteral("n9"));
    rows(QStringLiteral("DELETE FROM syncData"));
    // Taken after the queue is emptied; taken earlier, it would hold the last case's records and
    // could not match.
    const QString before = snapshot();
    failWritesTo(QStringLiteral("syncData"));
    EXPECT_FALSE(runTask(c.refundNetOrder(order)));
    healWritesTo(QStringLiteral("syncData"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(lastToast(), "error: 操作失败");
    // Refused once only.
    ASSERT_TRUE(runTask(c.refundNetOrder(order)));
    EXPECT_FALSE(runTask(c.refundNetOrder(order)));
    EXPECT_EQ(lastToast(), "info: 该订单已处理");
    // The three records of the one refusal that went through. Neither the failed attempt nor the
    // repeated one added to them.
    EXPECT_EQ(count(QStringLiteral("syncData")), 3);
}

// With 21 stored orders the first load brings a full 20 and must leave noMore unset; the second
// brings the last one and sets it.
TEST_F(NetOrders, ListPagesAndPushedOrdersOnTop)
{
    OrderController& c = start();
    // Ids run from n00 to n20 with createdAt from 1000 to 1020, so the highest number is the
    // newest.
    for (int i = 0; i < 21; ++i)
        waiting(QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), "{'createdAt':" + std::to_string(1000 + i) + "}");
    runTask(c.onNetOrderRefresh());
    ASSERT_EQ(c.state.netOrderList.get().size(), 20u);
    EXPECT_EQ(c.state.netOrderList.get().front().id, "n20") << "newest first";
    EXPECT_FALSE(c.netOrderRefreshController.state.get().noMore);
    runTask(c.getNetOrderList());
    EXPECT_EQ(c.state.netOrderList.get().size(), 21u);
    EXPECT_TRUE(c.netOrderRefreshController.state.get().noMore);

    const OrderEntity pushed = orderOf("{'id':'p1','status':'closed'}");
    c.insertNetOrder(pushed);
    // The second insert has the same id and must not add a row: 21 loaded plus one pushed makes
    // 22.
    c.insertNetOrder(pushed);
    EXPECT_EQ(c.state.netOrderList.get().front().id, "p1");
    EXPECT_EQ(c.state.netOrderList.get().size(), 22u) << "a repeated push is shown once";
}
