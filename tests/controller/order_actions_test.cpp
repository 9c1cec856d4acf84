// The orders list of the shift, cancelling, reopening a paid order (back checkout) and the pick-up
// check, against a real local database.
#include "controller/orders_test_env.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql/service/sub_order_sql_service.h"
#include "sql/service/table_sql_service.h"

namespace {

// Runs the orders page's actions on orders stored in a local database: listing the shift,
// cancelling, reopening a paid order and confirming a pick-up. paid() stores a closed order with
// its payment and statistics rows, since reopening has to remove those as well. The tests then
// compare the stored order, the syncData records and the calls made to the tables and the cashier.
// Where a write is made to fail, the snapshot must be unchanged and tables and sell-out limits
// untouched, so those follow only after the write has succeeded.
class OrderActions : public OrdersTestEnv {
protected:
    // A paid order of this shift with its payment and statistics rows.
    OrderEntity paid(const QString& id, const std::string& changes = "{}")
    {
        const qint64 t = clock().nowMs() - 600000;
        // 15 x 2 = 30 matches the payment. The two discounts differ in isSubOrder: d2 came from a
        // table batch and d1 did not, and reopening a table order keeps d2 alone.
        Json o = J("{'status':'closed','payAmount':30,'cartList':[{'id':'a','skuId':'rs011','productId':'rg01','number':2,'salePrice':15,'totalPrice':30}],"
                   "'discountAmountList':[{'id':'d1','type':'discount','amount':-3},{'id':'d2','type':'discount','amount':-1,'isSubOrder':1}],"
                   "'paymentList':[{'id':'','payType':'cash','payTypeId':'s1001-1','payName':'现金支付','amount':30,'received':30,'changeFee':0,'status':1,'createdAt':1}]}");
        o["id"] = id.toStdString();
        // Takes the last two characters of the id, so order numbers differ only while those
        // characters do: o24 ends in 24.
        o["orderNo"] = ("2026121510000000000" + id.right(2)).toStdString();
        // Payments of all orders share one table, so each takes its id from its order: o1 gets
        // o1p.
        o["paymentList"][0]["id"] = (id + QStringLiteral("p")).toStdString();
        o["paymentList"][0]["orderId"] = id.toStdString();
        o["paidTime"] = t;
        o["createdAt"] = t;
        o["updatedAt"] = t;
        // Merged after the times are set, so a test can move paidTime or updatedAt on its own.
        o.update(J(changes));
        const OrderEntity order = storeOrder(o.dump());
        // Payments are held twice, inside the order and as rows of paymentList. The rows are added
        // here so that a test can see them go.
        for (const auto& p : order.paymentList)
            EXPECT_TRUE(runTask(PaymentListSqlService().add(p)));
        runTask(SaleStatisticSqlService().batchAddBySale(order.cartList, order.id));
        return order;
    }
    // Back checkout of a table order depends on this row's status: a closed table can be reopened,
    // while an open or absent one makes it refuse.
    static void storeTable(const QString& id, const QString& status)
    {
        TableInfoEntity t = TableInfoEntity::fromJson(J("{'name':'A03','areaId':'ar1'}"));
        t.id = id;
        t.status = status;
        EXPECT_GT(runTask(TableSqlService().add(t)), 0);
    }
};

} // namespace

// Four orders test the edges of the list and 25 closed ones fill the shift. Open and held orders
// from before the shift are listed; an order held now and one closed before the shift are not.
TEST_F(OrderActions, ShiftListWithEarlierOpenOrdersOnTopAndPaging)
{
    OrderController& c = start();
    // One second before the shift starts. held-old is 1 ms older still, which places it after
    // open-old.
    const qint64 before = cashier->start - 1000;
    storeOrder("{'id':'open-old','status':'opening','createdAt':" + std::to_string(before) + ",'updatedAt':" + std::to_string(before) + "}");
    storeOrder("{'id':'held-old','status':'poster','createdAt':" + std::to_string(before - 1) + ",'updatedAt':" + std::to_string(before - 1) + "}");
    storeOrder("{'id':'held-now','status':'poster','createdAt':" + std::to_string(clock().nowMs()) + ",'updatedAt':" + std::to_string(clock().nowMs()) + "}");
    storeOrder("{'id':'closed-old','status':'closed','createdAt':" + std::to_string(before) + ",'updatedAt':" + std::to_string(before) + "}");
    // Ids s100 to s124 with rising times, so s124 is the newest and comes first of the shift's own
    // orders.
    for (int i = 0; i < 25; ++i) {
        const std::string at = std::to_string(cashier->start + 1000 + i);
        storeOrder("{'id':'s" + std::to_string(100 + i) + "','status':'closed','createdAt':" + at + ",'updatedAt':" + at + "}");
    }
    runTask(c.setOrderInfo(orderOf("{'id':'open-old'}")));
    runTask(c.onOrderRefresh());
    const auto& list = c.state.orderList.get();
    // 2 earlier orders plus 25 of the shift. The assertion stops the test here, as the indexes
    // below need these rows.
    ASSERT_EQ(list.size(), 27u);
    EXPECT_EQ(list[0].id, "open-old");
    EXPECT_EQ(list[1].id, "held-old");
    EXPECT_EQ(list[2].id, "s124") << "then this shift's, newest first, without the order held now";
    EXPECT_TRUE(c.state.orderInfo.get().id.isEmpty()) << "an earlier open order is not chosen again";
    EXPECT_FALSE(c.orderRefreshController.state.get().noMore) << "25 rows offer one more load";
    // The first load could not tell whether more would follow. This one finds nothing new, which
    // sets noMore, and still counts as page 2.
    runTask(c.getOrderList());
    EXPECT_TRUE(c.orderRefreshController.state.get().noMore);
    EXPECT_EQ(c.orderRefreshController.page(), 2);

    // The shown order is taken again as stored.
    runTask(c.setOrderInfo(orderOf("{'id':'s110','remark':'stale'}")));
    runTask(c.onOrderRefresh());
    EXPECT_EQ(c.state.orderInfo.get().id, "s110");
    EXPECT_TRUE(c.state.orderInfo.get().remark.isEmpty());
}

TEST_F(OrderActions, CancelFreesTheTableAndGivesTheDishesBack)
{
    OrderController& c = start();
    // Of the two rs011 one is already refunded (refundNumber -1), so cancelling gives back 2 - 1 =
    // 1 of it and 1 of rs051.
    const OrderEntity open = storeOrder("{'id':'t1','status':'opening','tableId':'rt03','cartList':["
                                        "{'id':'a','skuId':'rs011','number':2,'refundNumber':-1},{'id':'b','skuId':'rs051','number':1}]}");
    // The list is filled by hand so that the test can see the cancelled status reach the shown row
    // without a reload.
    c.state.orderList.set({open});
    ASSERT_TRUE(runTask(c.cancelOrder(open)));
    clock().settle();
    EXPECT_EQ(storedOrder(QStringLiteral("t1"))->status, "cancelled");
    EXPECT_EQ(syncRecords(), QStringList{"orderEvent/cancelled"});
    EXPECT_EQ(syncContent(0)["status"], "cancelled");
    EXPECT_EQ(tables->calls, QStringList{"closeTable rt03 1"});
    EXPECT_EQ(cashier->sellOut, QStringList{"back rs011 x1, rs051 x1"});
    EXPECT_EQ(c.state.orderList.get().front().status, "cancelled");
    EXPECT_EQ(c.state.orderInfo.get().status, "cancelled");
    EXPECT_EQ(lastToast(), "info: 取消订单成功");

    const OrderEntity other = storeOrder("{'id':'t2','status':'opening','tableId':'rt04'}");
    const QString before = snapshot();
    failWritesTo(QStringLiteral("syncData"));
    EXPECT_FALSE(runTask(c.cancelOrder(other)));
    healWritesTo(QStringLiteral("syncData"));
    EXPECT_EQ(snapshot(), before);
    // The single call is the first order's closeTable. Closing rt04 before the write had succeeded
    // would free a table whose order is still open.
    EXPECT_EQ(tables->calls.size(), 1) << "its table stays open";
    EXPECT_EQ(lastToast(), "error: 撤单失败，请重试");
}

// With no table to go back to, the order becomes 'poster', the held status, and is stripped of
// payment, discounts and paid time so that it can be settled afresh.
TEST_F(OrderActions, BackCheckoutOfACounterOrderMakesItHeld)
{
    OrderController& c = start();
    const OrderEntity order = paid(QStringLiteral("o1"));
    // Makes this order the one on the previous-order card, so that the check at the end has
    // something to clear.
    cashier->lastSettled = QStringLiteral("o1");
    ASSERT_TRUE(runTask(c.backCheckout(order)));
    clock().settle();
    const auto held = storedOrder(QStringLiteral("o1"));
    EXPECT_EQ(held->status, "poster");
    EXPECT_FALSE(held->paidTime);
    EXPECT_TRUE(held->paymentList.empty());
    // Both discounts go, d2 with its isSubOrder mark included; that mark matters only when a table
    // is reopened.
    EXPECT_TRUE(held->discountAmountList.empty());
    EXPECT_EQ(count(QStringLiteral("paymentList")), 0);
    EXPECT_EQ(count(QStringLiteral("saleStatistic")), 0);
    // The order of the two matters: the first record carries the order still closed, the second
    // what it has become.
    EXPECT_EQ(syncRecords(), (QStringList{"backCheckoutEvent/patch", "orderEvent/patch"}));
    EXPECT_EQ(syncContent(0)["status"], "closed") << "the order as it was";
    EXPECT_EQ(syncContent(1)["status"], "poster");
    EXPECT_TRUE(cashier->calls.contains(QStringLiteral("getPosterOrder")));
    EXPECT_EQ(cashier->sellOut, QStringList{"back rs011 x2"});
    EXPECT_TRUE(cashier->lastSettled.isEmpty()) << "the previous-order card is cleared";
    EXPECT_EQ(lastToast(), "success: 反结算成功，订单被挂起");
}

// A table order returns to 'opening' and keeps what its batches brought. The main order's own
// payment, discount and customer id are dropped, and the batch's payment is brought back under the
// main order.
TEST_F(OrderActions, BackCheckoutOfATableOrderReopensItsTable)
{
    OrderController& c = start();
    // The table must exist and be closed, or the back checkout would be refused.
    storeTable(QStringLiteral("rt03"), QStringLiteral("closed"));
    const OrderEntity order = paid(QStringLiteral("o1"), "{'tableId':'rt03','tableParty':{'tableName':'A03'},'familiarizeId':'cu1'}");
    // A batch of o1 with its own payment pp1, which is not among the payments of o1 itself. It has
    // to be fetched from the stored sub-order when the table reopens.
    OrderEntity sub = completeOrder("{'id':'so1','masterId':'o1','status':'closed','paymentList':[{'id':'pp1','orderId':'so1','payType':'cash','payTypeId':'s1001-1','payName':'现金支付','amount':50,'createdAt':1}]}");
    ASSERT_TRUE(runTask(SubOrderSqlService().add(sub)));
    ASSERT_TRUE(runTask(c.backCheckout(order)));
    const auto open = storedOrder(QStringLiteral("o1"));
    EXPECT_EQ(open->status, "opening");
    EXPECT_FALSE(open->familiarizeId);
    ASSERT_EQ(open->discountAmountList.size(), 1u);
    EXPECT_EQ(open->discountAmountList[0].id, "d2") << "only what came from the batches stays";
    ASSERT_EQ(open->paymentList.size(), 1u);
    EXPECT_EQ(open->paymentList[0].id, "pp1");
    // Moved from so1 to o1, so that the reopened order finds it among its own payments.
    EXPECT_EQ(open->paymentList[0].orderId, "o1");
    EXPECT_EQ(open->paymentList[0].received->toDouble(), 0);
    EXPECT_EQ(open->paymentList[0].status, 1);
    // The row o1p, written by paid(), is gone and pp1 has taken its place, in the table as well as
    // in the order.
    const auto payments = rows(QStringLiteral("SELECT id, orderId FROM paymentList"));
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0]["id"], "pp1");
    EXPECT_EQ(syncRecords(), (QStringList{"backCheckoutEvent/patch", "orderEvent/patch"}));
    EXPECT_EQ(tables->calls.front(), "openTable rt03");
    EXPECT_TRUE(cashier->sellOut.isEmpty()) << "a table's dishes stay counted";
    EXPECT_EQ(lastToast(), "success: 反结算成功，订单已恢复");
}

// Two orders are refused because of their table and one fails on each of three broken tables. One
// snapshot at the end covers all five attempts.
TEST_F(OrderActions, BackCheckoutIsRefusedOrChangesNothing)
{
    OrderController& c = start();
    // Already open, so another order may be sitting there; o1 must not take it over.
    storeTable(QStringLiteral("rt04"), QStringLiteral("opening"));
    const OrderEntity busy = paid(QStringLiteral("o1"), "{'tableId':'rt04'}");
    const OrderEntity gone = paid(QStringLiteral("o2"), "{'tableId':'no-table'}");
    const OrderEntity counter = paid(QStringLiteral("o3"));
    const QString before = snapshot();
    EXPECT_FALSE(runTask(c.backCheckout(busy)));
    EXPECT_FALSE(runTask(c.backCheckout(gone)));
    EXPECT_EQ(toasts().toasts.count(QStringLiteral("error: 返结算房台状态异常")), 2);
    for (const char* table : {"orders", "paymentList", "syncData"}) {
        failWritesTo(QLatin1String(table));
        // Back checkout removes rows as well as changing them, so deletes are made to fail too,
        // and both are healed before the next table's turn.
        failWritesTo(QLatin1String(table), QStringLiteral("DELETE"));
        EXPECT_FALSE(runTask(c.backCheckout(counter))) << table;
        healWritesTo(QLatin1String(table));
        healWritesTo(QLatin1String(table), QStringLiteral("DELETE"));
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(tables->calls.isEmpty());
    EXPECT_TRUE(cashier->sellOut.isEmpty());
}

TEST_F(OrderActions, BackCheckoutCandidatesArePaidThisShiftWithoutRefunds)
{
    OrderController& c = start();
    // updatedAt rises with i, so o24 is the newest and o00 the oldest of the 25.
    for (int i = 0; i < 25; ++i)
        paid(QStringLiteral("o%1").arg(i, 2, 10, QLatin1Char('0')), "{'updatedAt':" + std::to_string(clock().nowMs() - 1000 + i) + "}");
    // This order and the next two keep updatedAt ten minutes back and would sort last. Were one
    // let through, the second page would hold more than 5 and would not end with o00.
    paid(QStringLiteral("r1"), "{'refundAmount':-5}");
    // Paid 1 ms before the shift started, though created within it: paidTime decides, not
    // createdAt.
    paid(QStringLiteral("e1"), "{'paidTime':" + std::to_string(cashier->start - 1) + "}");
    paid(QStringLiteral("x1"), "{'status':'refund'}");
    // Pages count from 1 and hold 20 orders, so 25 candidates split into 20 and 5.
    const auto first = runTask(c.getBackCheckoutOrderList(1));
    const auto second = runTask(c.getBackCheckoutOrderList(2));
    ASSERT_EQ(first.size(), 20u);
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(first.front().id, "o24");
    EXPECT_EQ(second.back().id, "o00");
}

// Only a and e qualify: b is already collected, c is cancelled and d has another code. They come
// newest first, e before a.
TEST_F(OrderActions, PickupCodesFindUncollectedPaidOrdersAndMarkThem)
{
    OrderController& c = start();
    storeOrder("{'id':'a','status':'closed','claimNo':'0012','claimStatus':0,'createdAt':1}");
    storeOrder("{'id':'b','status':'closed','claimNo':'0012','claimStatus':1,'createdAt':2}");
    storeOrder("{'id':'c','status':'cancelled','claimNo':'0012','claimStatus':0,'createdAt':3}");
    storeOrder("{'id':'d','status':'closed','claimNo':'1200','claimStatus':0,'createdAt':4}");
    storeOrder("{'id':'e','status':'closed','claimNo':'0012','claimStatus':0,'createdAt':5}");
    const auto found = runTask(c.getPickupOrderListByCode(QStringLiteral("0012")));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, "e");
    EXPECT_EQ(found[1].id, "a");
    EXPECT_TRUE(runTask(c.getPickupOrderListByCode(QStringLiteral("0012' OR '1'='1"))).empty()) << "the code is a value, never SQL";

    ASSERT_TRUE(runTask(c.orderPickupConfirm(found[0])));
    EXPECT_EQ(storedOrder(QStringLiteral("e"))->claimStatus, 1);
    EXPECT_EQ(syncRecords(), QStringList{"orderEvent/claim"});
    EXPECT_EQ(syncContent(0)["claimStatus"], 1);
    EXPECT_EQ(lastToast(), "success: 操作成功");
    // Confirming e takes it out of the search, which leaves a alone.
    EXPECT_EQ(runTask(c.getPickupOrderListByCode(QStringLiteral("0012"))).size(), 1u);

    failWritesTo(QStringLiteral("syncData"));
    EXPECT_FALSE(runTask(c.orderPickupConfirm(found[1])));
    healWritesTo(QStringLiteral("syncData"));
    EXPECT_EQ(lastToast(), "error: 操作失败，请重试");
    EXPECT_EQ(storedOrder(QStringLiteral("a"))->claimStatus, 0);
    // The one record is from confirming e. The failed attempt on a queued nothing and left its
    // claimStatus at 0.
    EXPECT_EQ(count(QStringLiteral("syncData")), 1);
}
