// The orders tabs in the whole till, from the first start against the stand-in backend: a counter
// sale paid in cash, found on the orders tab and refunded in whole; then an online order pushed by
// the backend, waiting on the online orders tab and taken there by hand. What reaches the backend
// is read back from /__control/uploads, receipts reach the shop's network printer.
#include "components/checkout/payment_pay_panel.h"
#include "components/orders/net_order_info.h"
#include "components/orders/net_order_list_item_card.h"
#include "components/orders/order_info.h"
#include "components/orders/order_info_actions.h"
#include "components/orders/order_list_item_card.h"
#include "components/orders/refund_order_panel.h"
#include "components/shared/toggles/animated_toggle.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/refresh_list_view.h"
#include "controller/checkout/payment_controller.h"
#include "controller/orders/order_controller.h"
#include "page/cashier/main_side_bar.h"
#include "page/checkout/payment_page.h"
#include "page/orders/net_order_page.h"
#include "page/orders/order_page.h"
#include "sql/service/order_sql_service.h"
#include "model/handover_work_record_entity.h"
#include "support/print_devices.h"
#include "ui/till_flow_env.h"
#include "utils/function_extend.h"

namespace {
class OrdersTillFlowTest : public TillFlowEnv {
protected:
    void SetUp() override
    {
        TillFlowEnv::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // the shop's receipt and kitchen printers are these sinks
        pointPrinterAt("rdev01", receipts.port());
        pointPrinterAt("rdev02", kitchen.port());
    }
    template <class Page> Page* tab(const QString& entry)
    {
        tap(mainPage()->sideBar()->entry(entry));
        Page* p = nullptr;
        waitFor([&] { return (p = qobject_cast<Page*>(mainPage()->currentTabPage())) != nullptr; });
        return p;
    }
    template <class Card> Card* rowOf(RefreshListView* list, const QString& id)
    {
        for (int i = 0; list && i < list->rowCount(); ++i)
            if (auto* c = qobject_cast<Card*>(list->row(i)); c && c->order().id == id)
                return c;
        return nullptr;
    }
    // "type/route" of each upload after the sequence number, in the order the backend took them.
    QStringList uploadsSince(int seq)
    {
        QStringList out;
        for (const Json& u : backend->get(QStringLiteral("uploads?since=%1").arg(seq)))
            out << toQ(u["type"].get<std::string>()) + QLatin1Char('/') + toQ(u["route"].get<std::string>());
        return out;
    }
    int uploadSeq() { return backend->get(QStringLiteral("state"))["seq"].get<int>(); }
    // The backend refused none of what it took.
    QStringList refusedUploads()
    {
        QStringList out;
        for (const char* e : {"orderEvent", "eventAcceptOrder"})
            for (const Json& ev : backend->get(QStringLiteral("socket-events?dir=in&event=") + QLatin1String(e)))
                if (ev.contains("effectError") && ev["effectError"].is_string())
                    out << toQ(ev["effectError"].get<std::string>());
        return out;
    }
    template <class W> W* topDialog() const
    {
        const auto open = DialogHost::openDialogs();
        return open.isEmpty() ? nullptr : qobject_cast<W*>(open.last()->content());
    }
    // The backend's record of an order.
    Json backendOrder(const QString& id)
    {
        for (const Json& o : backend->get(QStringLiteral("data/s1001/orders")))
            if (o.value("id", std::string()) == id.toStdString())
                return o;
        return Json::object(); // not there (yet)
    }
    // The orders tab's detail shows the order (the local row or the backend's copy).
    bool shown(OrderPage* orders, const QString& id)
    {
        return waitFor([&] {
            auto* i = orders->detail()->findChild<OrderInfo*>();
            return i && i->order().id == id;
        });
    }
    // "退单" on the order shown: the refund dialog.
    RefundOrderPanel* openRefund(OrderPage* orders)
    {
        QPushButton* b = orders->detail()->findChild<OrderInfoActions*>()->button(QStringLiteral("退单"));
        EXPECT_TRUE(tap(b));
        RefundOrderPanel* refund = nullptr;
        EXPECT_TRUE(waitFor([&] { return (refund = topDialog<RefundOrderPanel>()) != nullptr; }));
        return refund;
    }
    QString stored(const QString& id)
    {
        const auto o = runTask(OrderSqlService().getInfoById(id));
        return o ? o->status : QString();
    }

    PrinterSink receipts;
    PrinterSink kitchen;
};
} // namespace

// A sale whose beer was refunded here, then refunded "整单全退" from the history tab, whose copy
// from the backend has not heard of that refund: only the rest goes back, and the backend takes
// every refund. Another till's order refunded here from the history tab is not stored as this
// till's: the hand-over counts this till's sale and its refunds alone.
TEST_F(OrdersTillFlowTest, ARefundFromTheBackendCopyGivesBackOnlyTheRest)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    tapTile("米饭");
    ASSERT_TRUE(waitFor([c] { return cart(c) == QStringList{"米饭 x1"}; })) << lastToasts().toStdString();
    scan("2010029010001");
    ASSERT_TRUE(waitFor([c] { return cart(c).size() == 2; })) << lastToasts().toStdString();
    const QString sold = c->state.actionOrder.get().id;
    ASSERT_TRUE(tap(qobject_cast<GoodsPage*>(mainPage()->currentTabPage())->settleButton()));
    ASSERT_TRUE(waitFor([this] { return qobject_cast<PaymentPage*>(nav->currentPage()) != nullptr; }));
    auto* pay = qobject_cast<PaymentPage*>(nav->currentPage());
    runTask(pay->controller()->started());
    ASSERT_EQ(pay->payPanel()->dueText(), QStringLiteral("12.00"));
    QTest::qWait(int(FunctionExtend::coolDownMs) + 100);
    ASSERT_TRUE(tap(pay->payPanel()->keyboard()->keyButton(QStringLiteral("enter"))));
    ASSERT_TRUE(waitFor([&] { return nav->currentRoute() == QLatin1String("/main") && stored(sold) == QLatin1String("closed"); }))
        << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([&] { return backendOrder(sold).value("status", std::string()) == "closed"; }));
    const Json asSold = backendOrder(sold);

    // Another till's sale of this shift, known to the backend only.
    Json other = asSold;
    other["id"] = "ot0001";
    other["orderNo"] = "20261216080000" + std::string("7654321");
    other["terminalId"] = "t-other";
    other["terminalSnap"] = Json{{"id", "t-other"}, {"name", "二号收银台"}};
    other["createdAt"] = Clock::current().nowMs() - 60000;
    other["paidTime"] = Clock::current().nowMs() - 60000;
    for (Json& p : other["paymentList"])
        p["orderId"] = "ot0001";
    Json all = backend->get(QStringLiteral("data/s1001/orders"));
    all.push_back(other);
    backend->control(QStringLiteral("PUT"), QStringLiteral("data/s1001/orders"), all);

    // The beer refunded here, on the local tab.
    auto* orders = tab<OrderPage>(QStringLiteral("order"));
    ASSERT_NE(orders, nullptr);
    ASSERT_TRUE(waitFor([&] { return rowOf<OrderListItemCard>(orders->orderList(), sold) != nullptr; }));
    ASSERT_TRUE(tap(rowOf<OrderListItemCard>(orders->orderList(), sold)));
    ASSERT_TRUE(shown(orders, sold));
    int seq = uploadSeq();
    RefundOrderPanel* refund = openRefund(orders);
    ASSERT_NE(refund, nullptr);
    const auto& lines = OrderController::find()->refundTarget().cartList;
    const auto beer = std::find_if(lines.begin(), lines.end(), [](const GoodsCartEntity& l) { return l.name != QStringLiteral("米饭"); });
    ASSERT_NE(beer, lines.end());
    const double beerPrice = beer->totalPrice;
    const QString rest = Utils::formatMoneyBySystem(12.0 - beerPrice);
    ASSERT_TRUE(tap(refund->plusButton(int(beer - lines.begin()))));
    EXPECT_EQ(refund->refundAmountText(), QStringLiteral("￥-") + Utils::formatMoneyBySystem(beerPrice));
    ASSERT_TRUE(tap(refund->confirmButton()));
    ASSERT_TRUE(waitFor([&] { return DialogHost::openDialogs().isEmpty() && uploadsSince(seq).size() >= 2; })) << lastToasts().toStdString();
    // The backend's copy has not heard of it (its upload still on its way, as it were).
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/orders"), Json{{"id", sold.toStdString()}, {"fields", asSold}});

    // "整单全退" from the history tab's copy: the rice only.
    ASSERT_TRUE(tap(orders->tabButton(1)));
    ASSERT_TRUE(waitFor([&] { return orders->orderTab() == 1 && rowOf<OrderListItemCard>(orders->orderList(), sold) != nullptr; }));
    ASSERT_TRUE(tap(rowOf<OrderListItemCard>(orders->orderList(), sold)));
    ASSERT_TRUE(shown(orders, sold));
    seq = uploadSeq();
    refund = openRefund(orders);
    ASSERT_NE(refund, nullptr);
    ASSERT_TRUE(tap(refund->wholeButton()));
    EXPECT_EQ(refund->refundAmountText(), QStringLiteral("￥-") + rest) << "the rice only";
    picture(QStringLiteral("till_refund_rest_from_history"));
    ASSERT_TRUE(tap(refund->confirmButton()));
    ASSERT_TRUE(waitFor([&] { return DialogHost::openDialogs().isEmpty() && uploadsSince(seq).size() >= 2; })) << lastToasts().toStdString();
    EXPECT_EQ(runTask(OrderSqlService().getInfoById(sold))->refundAmount, -12);

    // The other till's order, refunded here in whole from the history tab.
    ASSERT_TRUE(tap(orders->tabButton(0)));
    ASSERT_TRUE(tap(orders->tabButton(1)));
    // The row a finger sees once the history's load has ended (the first tab's late answer may
    // still rebuild the list).
    ASSERT_TRUE(waitFor([&] {
        auto* row = rowOf<OrderListItemCard>(orders->orderList(), "ot0001");
        return orders->orderTab() == 1 && !orders->orderList()->isRefreshing() && row && tappable(row);
    }));
    ASSERT_TRUE(tap(rowOf<OrderListItemCard>(orders->orderList(), "ot0001")));
    ASSERT_TRUE(shown(orders, "ot0001"));
    seq = uploadSeq();
    refund = openRefund(orders);
    ASSERT_NE(refund, nullptr);
    ASSERT_TRUE(tap(refund->wholeButton()));
    EXPECT_EQ(refund->refundAmountText(), QStringLiteral("￥-12.00"));
    ASSERT_TRUE(tap(refund->confirmButton()));
    ASSERT_TRUE(waitFor([&] { return DialogHost::openDialogs().isEmpty() && uploadsSince(seq).size() >= 2; })) << lastToasts().toStdString();
    EXPECT_EQ(uploadsSince(seq), (QStringList{"orderEvent/refund", "orderEvent/patch"}));
    EXPECT_EQ(stored("ot0001"), QString()) << "another till's order is not stored here";
    EXPECT_TRUE(refusedUploads().isEmpty()) << refusedUploads().join(';').toStdString();

    // The hand-over: this till's one sale of 12.00 and its three refunds (the beer, the rest and
    // the other till's 12.00), nothing of the other till's sale.
    const auto figures = runTask(c->createHandoverWorkData());
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->totalOrderNumber, 4);
    EXPECT_EQ(figures->totalRefundOrderNumber, 3);
    EXPECT_DOUBLE_EQ(figures->totalRefundOrderAmount, -24.0);
    EXPECT_DOUBLE_EQ(figures->totalTurnoverAmount, -12.0);
}

TEST_F(OrdersTillFlowTest, ASaleIsFoundRefundedAndAnOnlineOrderTakenFromItsTab)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(OrderController::find(), nullptr) << "the cashier screen brings the orders controller";

    // A counter sale: rice and a beer, 12.00 paid in cash.
    tapTile("米饭");
    ASSERT_TRUE(waitFor([c] { return cart(c) == QStringList{"米饭 x1"}; })) << lastToasts().toStdString();
    scan("2010029010001");
    ASSERT_TRUE(waitFor([c] { return cart(c).size() == 2; })) << lastToasts().toStdString();
    const QString sold = c->state.actionOrder.get().id;
    tap(qobject_cast<GoodsPage*>(mainPage()->currentTabPage())->settleButton());
    ASSERT_TRUE(waitFor([this] { return qobject_cast<PaymentPage*>(nav->currentPage()) != nullptr; }));
    auto* pay = qobject_cast<PaymentPage*>(nav->currentPage());
    runTask(pay->controller()->started());
    ASSERT_EQ(pay->payPanel()->dueText(), QStringLiteral("12.00"));
    QTest::qWait(int(FunctionExtend::coolDownMs) + 100);
    ASSERT_TRUE(tap(pay->payPanel()->keyboard()->keyButton(QStringLiteral("enter"))));
    ASSERT_TRUE(waitFor([&] { return nav->currentRoute() == QLatin1String("/main") && stored(sold) == QLatin1String("closed"); }))
        << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([&] { return receipts.jobs().size() >= 1; })) << "the sale's receipt";

    // The orders tab lists it; its detail shows its number and the refund is taken in whole.
    auto* orders = tab<OrderPage>(QStringLiteral("order"));
    ASSERT_NE(orders, nullptr);
    ASSERT_TRUE(waitFor([&] { return rowOf<OrderListItemCard>(orders->orderList(), sold) != nullptr; }));
    picture(QStringLiteral("till_orders_tab"));
    tap(rowOf<OrderListItemCard>(orders->orderList(), sold));
    ASSERT_TRUE(waitFor([&] {
        auto* i = orders->detail()->findChild<OrderInfo*>();
        return i && i->order().id == sold;
    }));
    const OrderEntity closed = OrderController::find()->state.orderInfo.get();
    EXPECT_TRUE(orders->detail()->findChild<OrderInfo*>()->texts().contains(QStringLiteral("订单号：") + closed.orderNo));
    picture(QStringLiteral("till_order_detail"));

    const int beforeRefund = uploadSeq();
    const size_t printed = receipts.jobs().size();
    QPushButton* refundButton = orders->detail()->findChild<OrderInfoActions*>()->button(QStringLiteral("退单"));
    ASSERT_NE(refundButton, nullptr);
    tap(refundButton);
    RefundOrderPanel* refund = nullptr;
    ASSERT_TRUE(waitFor([&] { return (refund = topDialog<RefundOrderPanel>()) != nullptr; }));
    tap(refund->wholeButton());
    tap(refund->presetButton(QStringLiteral("顾客取消")));
    EXPECT_EQ(refund->refundAmountText(), QStringLiteral("￥-12.00"));
    picture(QStringLiteral("till_refund_dialog"));
    tap(refund->confirmButton());
    ASSERT_TRUE(waitFor([&] { return DialogHost::openDialogs().isEmpty() && uploadsSince(beforeRefund).size() >= 2; })) << lastToasts().toStdString();
    EXPECT_EQ(uploadsSince(beforeRefund), (QStringList{"orderEvent/refund", "orderEvent/patch"}));
    EXPECT_EQ(runTask(OrderSqlService().getInfoById(sold))->refundAmount, -12);
    ASSERT_TRUE(waitFor([&] { return receipts.jobs().size() > printed; })) << "the refund receipt";
    ASSERT_TRUE(waitFor([&] {
        auto* i = orders->detail()->findChild<OrderInfo*>();
        return i && i->order().refundAmount == -12;
    }));
    picture(QStringLiteral("till_order_refunded"));

    // The online orders tab, switched to taking orders by hand; the backend pushes a mini-app order.
    auto* net = tab<NetOrderPage>(QStringLiteral("netOrder"));
    ASSERT_NE(net, nullptr);
    // the tap lands on "手动接单", beside the knob
    ASSERT_TRUE(tapAt(net->acceptSwitch(), QPoint(net->acceptSwitch()->width() * 3 / 4, net->acceptSwitch()->height() / 2)));
    ASSERT_FALSE(c->state.isHandle.get()) << "the switch turns automatic acceptance off";
    const Json pushed = backend->post(QStringLiteral("online-order"),
                                      Json{{"lines", Json::array({Json::array({"rs261", 2})})}, {"claimNo", "0012"}, {"sendType", "takeself"}});
    const QString online = toQ(pushed["payload"]["content"]["id"].get<std::string>());
    ASSERT_TRUE(waitFor([&] { return rowOf<NetOrderListItemCard>(net->list(), online) != nullptr; })) << lastToasts().toStdString();
    EXPECT_EQ(rowOf<NetOrderListItemCard>(net->list(), online)->stateText(), QStringLiteral("未接单"));
    EXPECT_TRUE(waitFor([&] { return mainPage()->sideBar()->badge()->text() == QStringLiteral("1"); })) << "the side bar counts the waiting order";
    EXPECT_EQ(stored(online), QString()) << "a waiting order is not yet a local order";
    tap(rowOf<NetOrderListItemCard>(net->list(), online));
    NetOrderInfo* info = nullptr;
    ASSERT_TRUE(waitFor([&] { return (info = net->detail()->findChild<NetOrderInfo*>()) != nullptr && info->order().id == online; }));
    picture(QStringLiteral("till_net_order_waiting"));

    const int beforeAccept = uploadSeq();
    const size_t printedBefore = receipts.jobs().size();
    tap(info->button(QStringLiteral("接单")));
    ASSERT_TRUE(waitFor([&] {
        auto* row = rowOf<NetOrderListItemCard>(net->list(), online);
        return row && row->stateText() == QStringLiteral("已接单") && !uploadsSince(beforeAccept).isEmpty();
    })) << lastToasts().toStdString();
    EXPECT_EQ(uploadsSince(beforeAccept), QStringList{"eventAcceptOrder/patch"});
    EXPECT_EQ(stored(online), QStringLiteral("closed")) << "taken: stored as a local order";
    EXPECT_TRUE(lastToasts().contains(QStringLiteral("接单成功")));
    ASSERT_TRUE(waitFor([&] { return receipts.jobs().size() > printedBefore; })) << "its receipt";
    ASSERT_TRUE(waitFor([&] { return !mainPage()->sideBar()->badge()->isVisibleTo(mainPage()->sideBar()); })) << "nothing waits any more";
    picture(QStringLiteral("till_net_order_taken"));
    EXPECT_TRUE(refusedUploads().isEmpty()) << refusedUploads().join(';').toStdString();
    EXPECT_GE(kitchen.jobs().size(), 2u) << "the sale's and the taken order's kitchen tickets";

    // The taken order counts in this shift's orders.
    orders = tab<OrderPage>(QStringLiteral("order"));
    ASSERT_TRUE(waitFor([&] { return rowOf<OrderListItemCard>(orders->orderList(), online) != nullptr; }));

    // A mini-app batch of dishes for table A03, whose open order is on the floor: taken by hand,
    // it joins the table's order, and the cashier is shown the orders tab.
    net = tab<NetOrderPage>(QStringLiteral("netOrder"));
    const Json batchPush = backend->post(QStringLiteral("online-order"), Json{{"tableId", "rt03"}, {"lines", Json::array({Json::array({"rs181", 2})})}});
    const QString batch = toQ(batchPush["payload"]["content"]["id"].get<std::string>());
    const QString master = toQ(batchPush["payload"]["content"]["masterId"].get<std::string>());
    ASSERT_TRUE(waitFor([&] { return rowOf<NetOrderListItemCard>(net->list(), batch) != nullptr; })) << lastToasts().toStdString();
    tap(rowOf<NetOrderListItemCard>(net->list(), batch));
    ASSERT_TRUE(waitFor([&] { return (info = net->detail()->findChild<NetOrderInfo*>()) != nullptr && info->order().id == batch; }));
    const int beforeBatch = uploadSeq();
    tap(info->button(QStringLiteral("接单")));
    ASSERT_TRUE(waitFor([&] { return c->state.tabIndex.get() == c->state.orderTabIndex && uploadsSince(beforeBatch).contains("eventAcceptOrder/patch"); }))
        << lastToasts().toStdString() << uploadsSince(beforeBatch).join(',').toStdString();
    EXPECT_EQ(uploadsSince(beforeBatch), (QStringList{"orderEvent/patch", "eventAcceptOrder/patch"})) << "the table's order, then the acceptance";
    const auto table = runTask(OrderSqlService().getInfoById(master));
    ASSERT_TRUE(table) << master.toStdString();
    EXPECT_TRUE(std::any_of(table->cartList.begin(), table->cartList.end(), [](const GoodsCartEntity& l) { return l.skuId == QLatin1String("rs181"); }))
        << "the batch's dishes are on the table's order";
    picture(QStringLiteral("till_table_batch_taken"));
    EXPECT_TRUE(refusedUploads().isEmpty()) << refusedUploads().join(';').toStdString();
}
