// A refund from the orders page's point of view: started, edited, confirmed and written as one
// change (refund order, refunded order, statistics rows and records), or not at all.
#include "controller/orders/refund_order_builder.h"
#include "controller/orders_test_env.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "utils/preference_utils.h"

namespace {

// Takes refunds through the controller's own steps and checks what is stored and queued.
// initRefundOrder works out how much of each line is left, setRefundQuantities prices the choice
// into a draft kept in the controller's state, confirmRefund writes it and resetRefund drops the
// draft. The steps need this order, as each builds on the state left by the one before. Refunds
// are kept as negative numbers, so one fish at 18 gives refundNumber -1 and refundAmount -18.
class OrderRefund : public OrdersTestEnv {
protected:
    // A paid counter sale of this shift: 酸菜鱼 18 x2 and 柠檬茶 6 x2, paid 48 by one row; changes
    // are merged over it.
    OrderEntity sold(const std::string& changes = "{}", const QString& id = QStringLiteral("o1"))
    {
        const qint64 paid = clock().nowMs() - 600000;
        // 18 x 2 + 6 x 2 = 48, the amount due and the one payment, so a full refund comes to
        // exactly -48.
        Json o = J("{'orderNo':'202612151100001234567','status':'closed','payAmount':48,'amount':48,'cartList':["
                   "{'id':'a','name':'酸菜鱼','skuId':'rs011','productId':'rg01','salePrice':18,'originPrice':20,'costPrice':8,'number':2,'totalPrice':36},"
                   "{'id':'b','name':'柠檬茶','skuId':'rs181','productId':'rg18','salePrice':6,'originPrice':6,'number':2,'totalPrice':12}],"
                   "'paymentList':[{'id':'p1','payType':'wechatPay','payName':'微信支付','amount':48,'received':48}]}");
        o["id"] = id.toStdString();
        o["paidTime"] = paid;
        o["createdAt"] = paid;
        o["updatedAt"] = paid;
        o.update(J(changes));
        // Done after the merge, so that payment rows replaced by changes also point to this order.
        for (auto& p : o["paymentList"])
            p["orderId"] = id.toStdString();
        return storeOrder(o.dump());
    }

    // Starts, sets the quantities, confirms; the result of the confirmation.
    bool refund(OrderController& c, const OrderEntity& order, const std::vector<double>& quantities)
    {
        EXPECT_TRUE(runTask(c.initRefundOrder(order)));
        // One quantity for each cart line, in cart order: {1, 0} is one fish and no tea.
        c.setRefundQuantities(quantities);
        const bool ok = runTask(c.confirmRefund());
        // Dropped after a failure too, so that the next refund starts from a fresh reading of the
        // order and not from this draft.
        c.resetRefund();
        return ok;
    }
};

} // namespace

// Follows one fish of two through every place a refund touches: the queued records, both stored
// orders, the statistics, the sell-out limits and the panel.
TEST_F(OrderRefund, PartialRefundIsOneChangeInTheRightOrder)
{
    OrderController& c = start();
    const OrderEntity order = sold();
    // The refund must carry 41 + 1 = 42 without using that number up, so the counter is read again
    // afterwards and has to be 41 still.
    PreferenceUtils::instance().saveInteger(PreferencesKey::orderSerial, 41);
    c.refundRemarkController.set(QStringLiteral("顾客取消"));
    ASSERT_TRUE(runTask(c.initRefundOrder(order)));
    EXPECT_EQ(c.refundTarget().cartList[0].maxRefundNumber, 2);
    EXPECT_FALSE(c.refundWholeOnly());
    EXPECT_FALSE(c.canConfirmRefund()) << "nothing chosen yet";
    c.setRefundQuantities({1, 0});
    // The draft is priced as soon as the quantities are set, before anything is confirmed: 1 x 18.
    EXPECT_EQ(c.state.refundOrderInfo.get().refundAmount, -18);
    ASSERT_TRUE(runTask(c.confirmRefund()));
    c.resetRefund();

    EXPECT_EQ(syncRecords(), (QStringList{"orderEvent/refund", "orderEvent/patch"}));
    const Json refundSent = syncContent(0);
    EXPECT_EQ(refundSent["masterId"], "o1");
    EXPECT_EQ(refundSent["serialNo"], "42") << "the next sale's number, the counter untouched";
    EXPECT_EQ(refundSent["paidTime"], nullptr) << "sent as it was made";
    EXPECT_EQ(refundSent["remark"], "顾客取消");
    EXPECT_EQ(refundSent["paymentList"][0]["amount"], -18);
    EXPECT_EQ(refundSent["paymentList"][0]["relationId"], "p1");
    EXPECT_EQ(PreferenceUtils::instance().getInteger(PreferencesKey::orderSerial), 41);

    // The refund's id is made during the refund, so the test learns it from the queued record and
    // uses it to find the stored order and its statistics row.
    const QString refundId = toQ(refundSent["id"].get<std::string>());
    const auto stored = storedOrder(refundId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, "refund");
    // The stored refund has a paid time although the queued one was sent with null; the two copies
    // differ on purpose.
    EXPECT_EQ(stored->paidTime, clock().nowMs());
    const auto after = storedOrder(QStringLiteral("o1"));
    EXPECT_EQ(after->refundAmount, -18);
    // 48 - 18 = 30. The order keeps the status 'closed' even though part of it went back.
    EXPECT_EQ(after->amount, 30);
    EXPECT_EQ(after->status, "closed");
    EXPECT_EQ(after->cartList[0].refundNumber, -1);
    EXPECT_EQ(syncContent(1)["refundAmount"], -18);

    const auto stats = rows(QStringLiteral("SELECT id, number, price FROM saleStatistic"));
    // sold() writes no statistics, so the single row is the refund's own, with number and price
    // negative to take the sale back out.
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(toQ(stats[0]["id"].get<std::string>()), SaleStatisticSqlService::statisticId(refundId, QStringLiteral("a")));
    EXPECT_EQ(stats[0]["number"], -1);
    EXPECT_EQ(stats[0]["price"], -18);
    EXPECT_EQ(cashier->sellOut, (QStringList{"back rs011 x1"}));

    // The panel shows the refunded order with its refund.
    EXPECT_EQ(c.state.orderInfo.get().id, "o1");
    ASSERT_TRUE(c.state.orderInfo.get().refundOrderList);
    EXPECT_EQ(c.state.orderInfo.get().refundOrderList->front().id, refundId);

    // Opened again: what is left.
    ASSERT_TRUE(runTask(c.initRefundOrder(*after)));
    EXPECT_EQ(c.refundTarget().cartList[0].maxRefundNumber, 1);
    EXPECT_EQ(c.refundTarget().cartList[1].maxRefundNumber, 2);
}

TEST_F(OrderRefund, RefundCasesEndToEnd)
{
    // In the cash case 100 was received and 52 given back as change, which makes the 48 paid. A
    // full refund reverses each row, and -100 + 52 is again -48. The two table cases differ in
    // quantity: only a table order refunded to its end adds the refundTableAllOrder record.
    struct Case {
        const char* what;
        const char* changes;
        std::vector<double> quantities;
        QStringList records;
        double refundAmount; // of the refunded order afterwards
        const char* rows;    // the refund's payment rows, "amount relationId"
    } cases[] = {
        {"whole order by its quantities", "{}", {2, 2}, {"orderEvent/refund", "orderEvent/patch"}, -48, "-48 p1"},
        {"a cash sale with its change row goes back whole",
         "{'paymentList':[{'id':'p1','payType':'cash','amount':100,'received':100},{'id':'p2','payType':'cash','amount':-52,'received':-52}]}",
         {2, 2}, {"orderEvent/refund", "orderEvent/patch"}, -48, "-100 p1, 52 p2"},
        {"a table order refunded to its end frees its table's party", "{'tableId':'rt03','tableParty':{'id':'tp1','tableId':'rt03','tableName':'A03'}}",
         {2, 2}, {"orderEvent/refund", "refundTableAllOrder/add", "orderEvent/patch"}, -48, "-48 p1"},
        {"a table order refunded in part keeps it", "{'tableId':'rt03','tableParty':{'id':'tp1','tableName':'A03'}}", {1, 0},
         {"orderEvent/refund", "orderEvent/patch"}, -18, "-18 p1"},
    };
    OrderController& ctl = start();
    int n = 0;
    for (const Case& c : cases) {
        // Leaves only this case's records, so that index 0 is its refund.
        rows(QStringLiteral("DELETE FROM syncData"));
        const QString id = QStringLiteral("o%1").arg(++n);
        const OrderEntity order = sold(c.changes, id);
        ASSERT_TRUE(refund(ctl, order, c.quantities)) << c.what;
        EXPECT_EQ(syncRecords(), c.records) << c.what;
        EXPECT_EQ(storedOrder(id)->refundAmount, c.refundAmount) << c.what;
        QStringList got;
        const Json sent = syncContent(0);
        // Rows are joined in the order they were sent, so a swapped pair fails as well as a wrong
        // amount.
        for (const auto& p : sent["paymentList"])
            got << QStringLiteral("%1 %2").arg(num(p["amount"].get<double>()), toQ(p["relationId"].get<std::string>()));
        EXPECT_EQ(got.join(QStringLiteral(", ")), c.rows) << c.what;
        // Three records occur only in the case that frees the party, and its record is then the
        // middle one.
        if (c.records.size() == 3)
            EXPECT_EQ(syncContent(1)["tableParty"]["tableName"], "A03") << c.what;
    }
}

// Two separate limits apply, the quantity left on a line and the money left on the order. Asking
// for too many is cut down silently, while too much money is an error that blocks the refund.
TEST_F(OrderRefund, RefundsElsewhereAndTooMuchAreBounded)
{
    OrderController& c = start();
    // Refunded by 18 at another till: the order says one fish is gone.
    const OrderEntity order = sold("{'refundAmount':-18,'cartList':[{'id':'a','skuId':'rs011','salePrice':18,'number':2,'refundNumber':-1,'totalPrice':36},"
                                   "{'id':'b','skuId':'rs181','salePrice':6,'number':2,'totalPrice':12}]}");
    ASSERT_TRUE(runTask(c.initRefundOrder(order)));
    EXPECT_EQ(c.refundTarget().cartList[0].maxRefundNumber, 1);
    // Five are asked for and 2 - 1 = 1 is left, so the draft holds one fish.
    c.setRefundQuantities({5, 0});
    EXPECT_EQ(c.state.refundCartList.get().front().refundNumber, -1) << "never more than is left";
    EXPECT_EQ(c.state.refundOrderInfo.get().refundAmount, -18);
    c.resetRefund();

    // The backend says more was refunded than the lines show: the rest of the money bounds it.
    const OrderEntity stale = sold("{'refundAmount':-40}", QStringLiteral("o2"));
    ASSERT_TRUE(runTask(c.initRefundOrder(stale)));
    // 48 - 40 leaves 8 to refund, and one fish costs 18, although the lines themselves show
    // nothing refunded.
    c.setRefundQuantities({1, 0});
    EXPECT_EQ(c.state.refundError.get(), "退单金额不能大于可退额");
    EXPECT_FALSE(c.canConfirmRefund());
    // Confirming checks the error itself, so a caller that skips canConfirmRefund() still writes
    // nothing.
    EXPECT_FALSE(runTask(c.confirmRefund()));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 退单金额不能大于可退额")));
    // One tea costs 6, which fits into the 8 that are left.
    c.setRefundQuantities({0, 1});
    EXPECT_TRUE(c.state.refundError.get().isEmpty()) << "a computation that succeeds unblocks it";
    EXPECT_TRUE(c.canConfirmRefund());
    c.resetRefund();
    EXPECT_EQ(count(QStringLiteral("syncData")), 0);
}

// A refund is bounded by the order as this till stores it, read afresh when it is written: a copy
// from the backend that has not heard of a refund made here refunds only the rest, another till's
// order is not stored as this till's, and a refund stored meanwhile stops a stale confirmation.
TEST_F(OrderRefund, TheStoredOrderBoundsARefundStartedFromTheBackendCopy)
{
    OrderController& c = start();
    const OrderEntity backendCopy = sold(); // 酸菜鱼 36 + 柠檬茶 12, paid 48
    // Both fish go back here, while backendCopy stays as it was and knows nothing of it.
    ASSERT_TRUE(refund(c, backendCopy, {2, 0}));
    EXPECT_EQ(storedOrder(QStringLiteral("o1"))->refundAmount, -36);

    // "整单全退" on the backend's copy, which still says nothing was refunded
    ASSERT_TRUE(runTask(c.initRefundOrder(backendCopy)));
    EXPECT_EQ(c.refundTarget().cartList[0].maxRefundNumber, 0);
    EXPECT_EQ(c.refundTarget().cartList[1].maxRefundNumber, 2);
    // The full quantities are asked for again, but no fish is left, so only the tea counts: 2 x 6
    // = 12.
    c.setRefundQuantities({2, 2});
    EXPECT_EQ(c.state.refundOrderInfo.get().refundAmount, -12) << "the rest only";
    rows(QStringLiteral("DELETE FROM syncData"));
    ASSERT_TRUE(runTask(c.confirmRefund()));
    c.resetRefund();
    EXPECT_EQ(syncContent(0)["paymentList"][0]["amount"], -12);
    // Both refunds are added up, -36 and -12, which leaves an amount of 0.
    EXPECT_EQ(storedOrder(QStringLiteral("o1"))->refundAmount, -48);
    EXPECT_EQ(storedOrder(QStringLiteral("o1"))->amount, 0);

    // another till's order, known here only from the backend: refunded here, not stored here
    OrderEntity elsewhere = completeOrder(backendCopy.toJson().dump());
    elsewhere.id = QStringLiteral("x1");
    // The terminal id marks the order as another till's; its new id keeps it apart from o1, which
    // is stored here.
    elsewhere.terminalId = QStringLiteral("t2");
    rows(QStringLiteral("DELETE FROM syncData"));
    ASSERT_TRUE(refund(c, elsewhere, {1, 0}));
    EXPECT_FALSE(storedOrder(QStringLiteral("x1"))) << "a backend copy is never stored as this till's sale";
    EXPECT_EQ(syncRecords(), (QStringList{"orderEvent/refund", "orderEvent/patch"}));
    EXPECT_EQ(syncContent(1)["refundAmount"], -18);
    // ... and its stale copy again: the refund made here still counts
    ASSERT_TRUE(runTask(c.initRefundOrder(elsewhere)));
    // No order x1 is stored on this till, so the fish already returned can only be known from the
    // refund kept here for it.
    EXPECT_EQ(c.refundTarget().cartList[0].maxRefundNumber, 1);
    c.setRefundQuantities({1, 2});
    // One fish and two teas: 18 + 12.
    EXPECT_EQ(c.state.refundOrderInfo.get().refundAmount, -30);
    rows(QStringLiteral("DELETE FROM syncData"));
    ASSERT_TRUE(runTask(c.confirmRefund()));
    c.resetRefund();
    // The patch carries the running total, -18 - 30 = -48, even though the copy that was passed in
    // reports no refund.
    EXPECT_EQ(syncContent(1)["refundAmount"], -48);
    EXPECT_EQ(syncContent(1)["amount"], 0);

    // a refund stored while another was open on the same order: the stale one is refused whole
    const OrderEntity third = sold("{}", QStringLiteral("o3"));
    ASSERT_TRUE(runTask(c.initRefundOrder(third)));
    // The draft is ready before the other refund is stored, so only a fresh look at confirmation
    // can notice it.
    c.setRefundQuantities({2, 0});
    storeOrder("{'id':'r3','masterId':'o3','status':'refund','refundAmount':-36,'cartList':[{'id':'a','skuId':'rs011','number':2,'refundNumber':-2,'totalPrice':-36}]}");
    // A refund changes two orders, so the refunded one is updated along with r3, as a real refund
    // would leave it.
    Json o3 = storedOrder(QStringLiteral("o3"))->toJson();
    o3["refundAmount"] = -36;
    o3["cartList"][0]["refundNumber"] = -2;
    storeOrder(o3.dump());
    // Taken after the other refund is in place; the refused confirmation must add nothing to it.
    const QString before = snapshot();
    EXPECT_FALSE(runTask(c.confirmRefund()));
    c.resetRefund();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 订单已有新的退单，请重新退单")));
}

// An error in pricing must close the way to confirmation, or an earlier draft could be written for
// lines it does not match.
TEST_F(OrderRefund, AFailedComputationBlocksConfirmation)
{
    OrderController& c = start();
    const OrderEntity order = sold();
    ASSERT_TRUE(runTask(c.initRefundOrder(order)));
    // Refund lines that the order does not hold cannot be priced.
    std::vector<GoodsCartEntity> lines = RefundOrderBuilder::refundLines(c.refundTarget(), {1, 0});
    lines.front().id = QStringLiteral("not-in-the-order");
    // Setting the lines is enough to start the computation: the error appears without a further
    // call to the controller.
    c.state.refundCartList.set(lines);
    EXPECT_FALSE(c.state.refundError.get().isEmpty());
    EXPECT_FALSE(c.canConfirmRefund());
    EXPECT_FALSE(runTask(c.confirmRefund()));
    // Valid quantities price the draft again, and that success clears the error.
    c.setRefundQuantities({1, 0});
    EXPECT_TRUE(c.canConfirmRefund());
}

TEST_F(OrderRefund, AFailedWriteStoresAndQueuesNothing)
{
    OrderController& c = start();
    const OrderEntity order = sold();
    const QString before = snapshot();
    // These three take the refund order, its statistics row and the records. A failure in one must
    // undo the others.
    for (const char* table : {"orders", "saleStatistic", "syncData"}) {
        failWritesTo(QLatin1String(table));
        // Each round starts the refund over, since refund() drops the draft after a failure too.
        EXPECT_FALSE(refund(c, order, {1, 0})) << table;
        healWritesTo(QLatin1String(table));
        EXPECT_EQ(snapshot(), before) << table;
    }
    EXPECT_EQ(toasts().toasts.count(QStringLiteral("error: 退单保存失败，请重试")), 3);
    EXPECT_TRUE(cashier->sellOut.isEmpty()) << "nothing given back to the sell-out limits";
    EXPECT_TRUE(refund(c, order, {1, 0})) << "and it works once the disk is back";
}

// With the second argument true, the refund is of a table's batch: the controller still bounds and
// prices it, but hands the writing to the table floor.
TEST_F(OrderRefund, SubOrderRefundGoesToTheTableFloor)
{
    OrderController& c = start();
    const OrderEntity sub = orderOf("{'id':'so1','masterId':'m1','status':'closed','payAmount':30,'tableId':'rt03',"
                                    "'cartList':[{'id':'a','salePrice':10,'number':3,'refundNumber':-1,'totalPrice':30}],"
                                    "'paymentList':[{'id':'p1','amount':30}]}");
    ASSERT_TRUE(runTask(c.initRefundOrder(sub, true)));
    EXPECT_EQ(c.refundTarget().cartList[0].maxRefundNumber, 2) << "what the sub-order's own lines leave";
    // A counter refund has the refunded order as its master; here it is m1, the batch's own
    // master, and not so1.
    EXPECT_EQ(c.state.refundOrderInfo.get().masterId, "m1") << "the table's master order";
    // Five are asked for and 3 - 1 = 2 are left on the only line. The amount is cut down and the
    // confirmation goes through.
    c.setRefundQuantities({5});
    ASSERT_TRUE(runTask(c.confirmRefund()));
    ASSERT_EQ(tables->calls.size(), 1);
    // Only the start and the end of the call are compared, as the text between them is not fixed
    // by this test.
    EXPECT_TRUE(tables->calls[0].startsWith(QStringLiteral("saveSubOrderRefund "))) << tables->calls[0].toStdString();
    EXPECT_TRUE(tables->calls[0].endsWith(QStringLiteral(" of so1")));
    EXPECT_EQ(count(QStringLiteral("syncData")), 0) << "the floor writes it";
}
