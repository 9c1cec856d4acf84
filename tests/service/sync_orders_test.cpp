// Pushed orders, table sub-orders, recharges and the orders of the shop's other tills, against
// the stand-in backend: acknowledged once stored, accepted once, printed once, and handed to the
// screens that show them.
#include "service/sync_fakes.h"
#include "service/sync_test_env.h"
#include "sql/service/till_mark_sql_service.h"
#include "utils/http/http_utils.h"
#include "utils/utils.h"

class SyncOrdersTest : public SyncTestEnv {
protected:
    void SetUp() override
    {
        SyncTestEnv::SetUp();
        if (IsSkipped())
            return;
        signIn();
        engine = &startEngine();
        cashier = &putFake<CashierSyncHooks, FakeCashier>();
        tables = &putFake<TableSyncHooks, FakeTables>();
        printer = &putFake<PrintSyncHooks, FakePrinter>();
        ordersPage = &putFake<OnlineOrderSyncHooks, FakeOrdersPage>();
        socket = &startSocket();
        ASSERT_TRUE(waitReal([&] { return socket->isConnected.get(); }));
    }
    // A paid mini-app order of the restaurant (or, with a table, a batch of dishes for it).
    Json onlineOrder(Json body)
    {
        const Json reply = backend().post(QStringLiteral("online-order"), body);
        EXPECT_TRUE(reply.contains("payload")) << reply.dump();
        return reply.value("payload", Json());
    }
    static Json lines(std::initializer_list<std::pair<const char*, int>> l)
    {
        Json a = Json::array();
        for (const auto& [sku, n] : l)
            a.push_back(Json::array({sku, n}));
        return a;
    }
    // One of the shop's past orders as the backend sends orders, with the given fields changed.
    Json order(const Json& changes)
    {
        RequestArgs a;
        a.isAuth = true;
        Json o = runTask(HttpUtils::request(QStringLiteral("/netty/cashier/order-info/get-by-id/or0001"), MethodType::get,
                                            QStringLiteral("订单"), a));
        for (auto it = changes.begin(); it != changes.end(); ++it)
            o[it.key()] = it.value();
        return o;
    }
    // Lets the engine's queue take what arrived and upload what it published.
    void settle(qint64 ms = 4000) { advanceWithNetwork(ms); }
    Json acks() { return eventsIn(QStringLiteral("eventNoticeReply")); }
    Json acceptances() { return uploads(QStringLiteral("?event=eventAcceptOrder")); }
    Json column(const QString& table, const QString& col, const QString& id)
    {
        const auto r = rows(QStringLiteral("SELECT \"%1\" AS v FROM \"%2\" WHERE id = ?").arg(col, table), {toStd(id)});
        return r.empty() ? Json("<absent>") : r.front()["v"];
    }

    SyncDataService* engine = nullptr;
    SocketService* socket = nullptr;
    FakeCashier* cashier = nullptr;
    FakeTables* tables = nullptr;
    FakePrinter* printer = nullptr;
    FakeOrdersPage* ordersPage = nullptr;
};

// A till that is not the accepting one acknowledges the order and stores nothing.
TEST_F(SyncOrdersTest, OnlyTheAcceptingTillTakesOrders)
{
    cashier->terminal->isAccept = 0;
    const Json pushed = onlineOrder(Json{{"lines", lines({{"rs011", 1}})}});
    settle();
    ASSERT_EQ(acks().size(), 1u);
    EXPECT_EQ(acks()[0]["payload"], (Json{{"id", pushed["id"]}, {"type", "order"}}));
    EXPECT_EQ(count(QStringLiteral("orders")), 0);
    EXPECT_EQ(count(QStringLiteral("netOrder")), 0);
    EXPECT_TRUE(printer->jobs.isEmpty());
}

// The same online order pushed twice: accepted, stored and printed once, one acceptance record,
// which reaches the backend; both pushes are acknowledged.
TEST_F(SyncOrdersTest, AnOnlineOrderIsAcceptedOnce)
{
    cashier->config.voiceNotification = 0;
    cashier->terminal->id = QStringLiteral("t-here");
    const Json body{{"id", "net-1"}, {"lines", lines({{"rs011", 2}, {"rs021", 1}})}, {"sendType", "takeaway"}};
    onlineOrder(body);
    onlineOrder(body);
    settle(6000);
    EXPECT_EQ(acks().size(), 2u);
    EXPECT_EQ(printer->jobs, (QStringList{"receipt net-1", "kitchen net-1"}));
    EXPECT_EQ(column(QStringLiteral("netOrder"), QStringLiteral("isHandle"), QStringLiteral("net-1")), 1);
    EXPECT_EQ(count(QStringLiteral("orders"), QStringLiteral("id = 'net-1'")), 1);
    EXPECT_EQ(cashier->calls.filter(QStringLiteral("batchUpdateCheckGoods")), QStringList{"batchUpdateCheckGoods 2 0"});
    const Json accepted = acceptances();
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0]["route"], "patch");
    EXPECT_EQ(accepted[0]["content"], (Json{{"id", "net-1"}, {"type", "order"}}));
    // the clerk of this till takes it ("system" when none is signed in), into this till's shift;
    // the order keeps the terminal the backend gave it
    EXPECT_EQ(column(QStringLiteral("orders"), QStringLiteral("cashierId"), QStringLiteral("net-1")), "system");
    EXPECT_EQ(column(QStringLiteral("orders"), QStringLiteral("terminalId"), QStringLiteral("net-1")), toStd(Utils::md5(QStringLiteral("demo-s1001"))));
    EXPECT_EQ(column(QStringLiteral("tillMark"), QStringLiteral("kind"), QStringLiteral("net-1")), "order");
}

// Automatic acceptance off: the order waits for the cashier; a quick-pay order is accepted anyway.
TEST_F(SyncOrdersTest, WaitingListAndQuickPay)
{
    cashier->autoAccept = false;
    onlineOrder(Json{{"id", "net-2"}, {"lines", lines({{"rs011", 1}})}});
    settle();
    EXPECT_EQ(column(QStringLiteral("netOrder"), QStringLiteral("isHandle"), QStringLiteral("net-2")), 0);
    EXPECT_EQ(ordersPage->inserted, QStringList{"net-2"});
    EXPECT_TRUE(cashier->calls.contains(QStringLiteral("getWaitOrderNum")));
    EXPECT_TRUE(printer->jobs.isEmpty());
    EXPECT_TRUE(acceptances().empty());

    push(QStringLiteral("orderEvent"), QStringLiteral("closed"),
         order(Json{{"id", "fast-1"}, {"productType", "fastPay"}, {"status", "closed"}}));
    settle();
    EXPECT_EQ(column(QStringLiteral("netOrder"), QStringLiteral("isHandle"), QStringLiteral("fast-1")), 1);
    EXPECT_EQ(printer->jobs, (QStringList{"receipt fast-1", "kitchen fast-1"}));
}

// In a restaurant a table order paid on line closes its table without a table record, prints the
// receipt, and takes the checkout page off the same order with "支付成功".
TEST_F(SyncOrdersTest, ATableOrderPaidOnLine)
{
    engine->registerType = QStringLiteral("restaurant");
    auto& checkout = putFake<CheckoutSyncHooks, FakeCheckout>();
    checkout.orderId = QStringLiteral("to-1");
    nav().push(QStringLiteral("/order/payment"));
    push(QStringLiteral("orderEvent"), QStringLiteral("closed"),
         order(Json{{"id", "to-1"}, {"sendType", "table"}, {"tableId", "rt03"}, {"status", "closed"}, {"memberId", "mb5001"},
                    {"memberSnap", {{"id", "mb5001"}, {"amount", 1.0}, {"score", 1}}}}));
    settle();
    EXPECT_EQ(tables->calls.filter(QStringLiteral("closeTable")), QStringList{"closeTable rt03 0"});
    EXPECT_TRUE(tables->calls.contains(QStringLiteral("getAllList")));
    EXPECT_EQ(printer->jobs, QStringList{"receipt to-1"});
    EXPECT_EQ(nav().currentRoute(), QStringLiteral("/main"));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("success: 支付成功")));
    // the member's balance and points as the backend has them now
    const auto stored = rows(QStringLiteral("SELECT memberSnap FROM orders WHERE id = 'to-1'"));
    ASSERT_EQ(stored.size(), 1u);
    const Json snap = Json::parse(stored[0]["memberSnap"].get<std::string>());
    EXPECT_EQ(snap["amount"].dump(), "500.0");
    EXPECT_EQ(snap["score"], 1200);
}

// When the member's figures cannot be read after a pushed closed order, the order keeps the
// balance and points it came with: an unread balance is never stored as 0.
TEST_F(SyncOrdersTest, AnUnreadMemberBalanceKeepsTheOrdersFigures)
{
    engine->registerType = QStringLiteral("restaurant");
    const struct {
        const char* name;
        const char* type;
        const char* event;
        Json fault;
        Json fields;
    } cases[] = {
        {"a table order paid on line, backend refuses", "orderEvent", "", {{"code", 500}, {"message", "busy"}},
         {{"id", "mf-1"}, {"sendType", "table"}, {"tableId", "rt03"}}},
        {"a table order paid on line, no reply", "orderEvent", "", {{"drop", true}}, {{"id", "mf-2"}, {"sendType", "table"}, {"tableId", "rt03"}}},
        {"another till's closed order", "deviceOrderEvent", "deviceDataSyncEvent", {{"code", 500}, {"message", "busy"}},
         {{"id", "mf-3"}, {"sendType", "takeself"}, {"tableId", nullptr}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend().post(QStringLiteral("faults/clear"));
        Json rule = c.fault;
        rule["path"] = "/netty/merchant/user/get-info-by-id/*";
        rule["times"] = 0;
        backend().post(QStringLiteral("faults"), rule);
        Json fields = c.fields;
        fields["status"] = "closed";
        fields["memberId"] = "mb5001";
        fields["memberSnap"] = {{"id", "mb5001"}, {"amount", 321.5}, {"score", 77}};
        push(QString::fromLatin1(c.type), QStringLiteral("closed"), order(fields), QString::fromLatin1(c.event));
        const QString id = toQ(c.fields["id"].get<std::string>());
        ASSERT_TRUE(advanceUntil([&] { return column(QStringLiteral("orders"), QStringLiteral("status"), id) == "closed"; }, 60000));
        const Json stored = column(QStringLiteral("orders"), QStringLiteral("memberSnap"), id);
        ASSERT_TRUE(stored.is_string());
        const Json snap = Json::parse(stored.get<std::string>());
        EXPECT_EQ(snap["amount"].dump(), "321.5");
        EXPECT_EQ(snap["score"], 77);
        EXPECT_GE(backend().get(QStringLiteral("http-calls?path=/netty/merchant/user/get-info-by-id/mb5001")).size(), 1u);
    }
    backend().post(QStringLiteral("faults/clear"));
}

// A batch of dishes for a table: merged into the open order when it can be, else it waits.
TEST_F(SyncOrdersTest, SubOrdersMergeOrWait)
{
    CashierInfoEntity clerk;
    clerk.id = QStringLiteral("c1001");
    clerk.code = QStringLiteral("001");
    engine->cashierInfo = clerk;
    const Json merged = onlineOrder(Json{{"tableId", "rt03"}, {"lines", lines({{"rs011", 1}})}});
    settle();
    const QString id = toQ(merged["content"]["id"].get<std::string>());
    EXPECT_TRUE(cashier->calls.contains(QStringLiteral("saveSubOrder %1 0").arg(id)));
    EXPECT_EQ(column(QStringLiteral("netOrder"), QStringLiteral("isHandle"), id), 1);
    const Json accepted = acceptances();
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0]["content"], (Json{{"id", merged["content"]["id"]}, {"masterId", merged["content"]["masterId"]}, {"type", "subOrder"}}));

    cashier->mergeResult = false; // no open master order matches
    const Json waiting = onlineOrder(Json{{"tableId", "rt03"}, {"lines", lines({{"rs021", 1}})}});
    settle();
    const QString waitingId = toQ(waiting["content"]["id"].get<std::string>());
    EXPECT_EQ(column(QStringLiteral("netOrder"), QStringLiteral("isHandle"), waitingId), 0);
    EXPECT_EQ(ordersPage->inserted, QStringList{waitingId});
    EXPECT_EQ(acceptances().size(), 1u);
}

// A sub-order without a signed-in clerk waits, stored, for the replay.
TEST_F(SyncOrdersTest, ASubOrderWithoutAClerkWaitsForTheReplay)
{
    engine->cashierInfo.reset();
    const Json pushed = onlineOrder(Json{{"tableId", "rt03"}, {"lines", lines({{"rs011", 1}})}});
    settle();
    EXPECT_EQ(acks().size(), 1u);
    EXPECT_EQ(count(QStringLiteral("netOrder")), 0);
    EXPECT_EQ(count(QStringLiteral("syncData"), QStringLiteral("id = '%1'").arg(toQ(pushed["id"].get<std::string>()))), 1);
}

// The other tills' orders: stored on every till; a closed one without a table closes none.
TEST_F(SyncOrdersTest, OrdersOfTheOtherTills)
{
    cashier->terminal->isAccept = 0;
    push(QStringLiteral("deviceOrderEvent"), QStringLiteral("closed"),
         order(Json{{"id", "dev-1"}, {"status", "closed"}, {"tableId", nullptr}, {"sendType", "takeself"}}), QStringLiteral("deviceDataSyncEvent"));
    push(QStringLiteral("deviceOrderEvent"), QStringLiteral("add"),
         order(Json{{"id", "dev-2"}, {"status", "opening"}}), QStringLiteral("deviceDataSyncEvent"));
    settle();
    EXPECT_EQ(column(QStringLiteral("orders"), QStringLiteral("status"), QStringLiteral("dev-1")), "closed");
    EXPECT_EQ(column(QStringLiteral("orders"), QStringLiteral("status"), QStringLiteral("dev-2")), "opening");
    EXPECT_TRUE(tables->calls.filter(QStringLiteral("closeTable")).isEmpty());
    EXPECT_TRUE(printer->jobs.isEmpty()); // printed only on the accepting till
    EXPECT_EQ(acks().size(), 2u);
    advanceWithNetwork(2000);
    EXPECT_EQ(count(QStringLiteral("syncData")), 0);
    // Its goods are that till's shift's, not this one's.
    EXPECT_EQ(count(QStringLiteral("saleStatistic")), 0);
}

// A sale another till closed counts in that till's shift, whichever till opened it: its goods
// stay out of this till's statistics though it carries this till's terminal, and the mark of an
// earlier closing here (the order taken back since) goes.
TEST_F(SyncOrdersTest, OnlyThisTillsClosedOrdersEnterItsGoodsStatistics)
{
    cashier->terminal->id = QStringLiteral("t-here");
    runTask(TillMarkSqlService().mark(TillMarkSqlService::Kind::order, QStringLiteral("dev-t-here")));
    for (const char* terminal : {"t-there", "t-here"}) {
        const Json closed = order(Json{{"id", std::string("dev-") + terminal}, {"status", "closed"}, {"tableId", nullptr}, {"terminalId", terminal}});
        ASSERT_FALSE(closed["cartList"].empty());
        push(QStringLiteral("deviceOrderEvent"), QStringLiteral("closed"), closed, QStringLiteral("deviceDataSyncEvent"));
    }
    settle();
    EXPECT_EQ(count(QStringLiteral("orders"), QStringLiteral("status = 'closed'")), 2);
    EXPECT_EQ(column(QStringLiteral("orders"), QStringLiteral("terminalId"), QStringLiteral("dev-t-here")), "t-here");
    EXPECT_EQ(count(QStringLiteral("saleStatistic")), 0);
    EXPECT_EQ(count(QStringLiteral("tillMark")), 0);
}

// Another till's batch arrives with the master order that till changed for it (and a refund there
// with its master order), in either order: the dishes are on this till's copy once, as that till
// left the order; the batch is kept by its id and its tickets printed once, here on the accepting
// till; this till publishes nothing of it.
TEST_F(SyncOrdersTest, AnotherTillsBatchIsOnTheOrderOnceWhateverArrivesFirst)
{
    engine->registerType = QStringLiteral("restaurant");
    const auto line = [](const char* sku, const char* name, double price, double number, double refunded) {
        return Json{{"id", sku}, {"name", name}, {"productId", sku}, {"skuId", sku}, {"salePrice", price}, {"originPrice", price},
                    {"number", number}, {"refundNumber", refunded}, {"totalPrice", price * (number + refunded)}};
    };
    const struct {
        const char* name;
        const char* route; // the batch's
        bool masterFirst;
    } cases[] = {{"the master order, then the batch", "closed", true},
                 {"the batch, then the master order", "closed", false},
                 {"a refund, then the master order", "refund", false},
                 {"the master order, then a refund", "refund", true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string masterId = "tm-" + std::to_string(++n), batchId = "tb-" + std::to_string(n);
        const bool refund = std::string(c.route) == "refund";
        // As this till holds the order before: the two rice (and the greens, for a refund).
        Json before = order(Json{{"id", masterId}, {"status", "opening"}, {"isMaster", 1}, {"sendType", "table"}, {"tableId", "rt01"},
                                 {"paymentList", Json::array()}, {"terminalId", "t-there"}});
        before["cartList"] = refund ? Json::array({line("rs011", "米饭", 2, 2, 0), line("rs031", "清炒时蔬", 18, 1, 0)})
                                    : Json::array({line("rs011", "米饭", 2, 2, 0)});
        push(QStringLiteral("deviceOrderEvent"), QStringLiteral("add"), before, QStringLiteral("deviceDataSyncEvent"));
        settle(2000);
        // The other till's change: the greens ordered, or one rice refunded.
        Json batch = order(Json{{"id", batchId}, {"masterId", masterId}, {"status", c.route}, {"tableId", "rt01"}, {"paymentList", Json::array()},
                                {"terminalId", "t-there"}});
        batch["cartList"] = refund ? Json::array({line("rs011", "米饭", 2, 0, -1)}) : Json::array({line("rs031", "清炒时蔬", 18, 1, 0)});
        if (!refund) // a placed batch's amounts are its lines', as the till that placed it wrote them
            for (const char* key : {"originAmount", "productAmount", "amount", "payAmount"})
                batch[key] = 18.0;
        Json after = before;
        after["cartList"] = refund ? Json::array({line("rs011", "米饭", 2, 2, -1), line("rs031", "清炒时蔬", 18, 1, 0)})
                                   : Json::array({line("rs011", "米饭", 2, 2, 0), line("rs031", "清炒时蔬", 18, 1, 0)});
        after["payAmount"] = refund ? 20.0 : 22.0;
        const auto pushMaster = [&] { push(QStringLiteral("deviceOrderEvent"), QStringLiteral("patch"), after, QStringLiteral("deviceDataSyncEvent")); };
        // (relayed twice: the second is the same batch again)
        const auto pushBatch = [&] {
            for (int i = 0; i < 2; ++i)
                push(QStringLiteral("deviceSubOrderEvent"), QString::fromLatin1(c.route), batch, QStringLiteral("deviceDataSyncEvent"));
        };
        if (c.masterFirst) {
            pushMaster();
            pushBatch();
        } else {
            pushBatch();
            pushMaster();
        }
        ASSERT_TRUE(advanceUntil([&] { return count(QStringLiteral("syncData")) == 0; }, 20000));

        const auto dishes = [](const Json& lines) {
            QStringList out;
            for (const Json& l : lines)
                out << toQ(l["name"].get<std::string>()) + QStringLiteral(" %1%2").arg(l["number"].get<double>()).arg(l["refundNumber"].get<double>());
            return out;
        };
        const Json stored = Json::parse(column(QStringLiteral("orders"), QStringLiteral("cartList"), toQ(masterId)).get<std::string>());
        EXPECT_EQ(dishes(stored), dishes(after["cartList"]));
        EXPECT_EQ(column(QStringLiteral("orders"), QStringLiteral("payAmount"), toQ(masterId)), after["payAmount"]);
        EXPECT_EQ(column(QStringLiteral("subOrders"), QStringLiteral("status"), toQ(batchId)), c.route);
        EXPECT_TRUE(tables->calls.contains(QStringLiteral("getAllList")));
        // This, the accepting till, prints the batch's tickets for the kitchen once.
        EXPECT_EQ(printer->jobs, (QStringList{"receipt " + toQ(batchId), "kitchen " + toQ(batchId)}));
        printer->jobs.clear();
    }
    EXPECT_TRUE(cashier->calls.filter(QStringLiteral("saveSubOrder")).isEmpty());
    EXPECT_TRUE(uploads(QStringLiteral("?event=orderEvent")).empty()) << uploads().dump();
}

// A recharge made elsewhere is acknowledged with its own kind; another route stores nothing.
TEST_F(SyncOrdersTest, RechargesAreAcknowledged)
{
    const Json content{{"memberId", "mb5001"}, {"memberSnap", {{"name", "陈思远"}, {"telephone", "13900000001"}}}, {"payAmount", 100},
                       {"amount", "100"}, {"balance", "600.0"}, {"terminalId", "t-there"}, {"terminalSnap", {{"id", "t-there"}, {"name", "二号收银台"}}},
                       {"paymentList", {{{"payType", "cash"}, {"amount", 60.0}}, {{"payType", "wechatPay"}, {"amount", 40.0}}}}};
    push(QStringLiteral("memberCharge"), QStringLiteral("memberCharge"), content);
    push(QStringLiteral("memberCharge"), QStringLiteral("cardCharge"), content);
    settle();
    ASSERT_EQ(acks().size(), 2u);
    EXPECT_EQ(acks()[0]["payload"]["type"], "memberCharge");
    EXPECT_EQ(acks()[1]["payload"]["type"], "memberCharge");
    advanceWithNetwork(2000);
    EXPECT_EQ(count(QStringLiteral("syncData")), 0);

    // One record, stored with the amount read from its text and one payment row per entry.
    const auto stored = rows(QStringLiteral("SELECT amount, payAmount, status, memberSnap, paymentList, terminalId FROM memberChargeRecord"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["amount"].dump(), "100.0");
    // made at another till: that till's money, never counted in this till's shift
    EXPECT_EQ(stored[0]["terminalId"], "t-there");
    EXPECT_EQ(stored[0]["status"], 1);
    EXPECT_EQ(Json::parse(stored[0]["memberSnap"].get<std::string>())["walletAmount"].dump(), "600.0");
    const Json payments = Json::parse(stored[0]["paymentList"].get<std::string>());
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_NE(payments[0]["id"], payments[1]["id"]);
    for (const Json& p : payments) {
        EXPECT_EQ(p["received"], p["amount"]);
        EXPECT_EQ(p["changeFee"].dump().substr(0, 1), "0");
        EXPECT_EQ(p["memberId"], "mb5001");
    }
}

// A pushed online order is taken while an upload waits for its acknowledgement: the incoming
// record does not wait behind it. Its acceptance keeps its place behind that upload, and each
// upload arrives once the backend acknowledges again.
TEST_F(SyncOrdersTest, PushedOrdersAreTakenWhileAnUploadWaitsForItsAcknowledgement)
{
    backend().post(QStringLiteral("socket"), Json{{"ackUploads", false}});
    engine->addSyncDataInfo(outgoing(QStringLiteral("up-1"), QStringLiteral("orderEvent"), QStringLiteral("add"), Json{{"id", "x"}}, 1));
    ASSERT_TRUE(advanceUntil([&] { return !uploads(QStringLiteral("?event=orderEvent")).empty(); }, 10000));
    const Json pushed = onlineOrder(Json{{"lines", lines({{"rs011", 1}})}});
    const QString id = toQ(pushed["content"]["id"].get<std::string>());
    ASSERT_TRUE(advanceUntil([&] { return column(QStringLiteral("orders"), QStringLiteral("status"), id) != "<absent>"; }, 10000));
    EXPECT_EQ(engine->currentUploadId(), QStringLiteral("up-1")); // still unacknowledged
    EXPECT_EQ(count(QStringLiteral("syncData"), QStringLiteral("isUp = 0")), 0);
    EXPECT_TRUE(acceptances().empty()); // behind up-1
    ASSERT_EQ(acks().size(), 1u);

    backend().post(QStringLiteral("socket"), Json{{"ackUploads", true}});
    ASSERT_TRUE(advanceUntil([&] { return count(QStringLiteral("syncData")) == 0; }, 20000));
    const Json all = uploads(QString());
    ASSERT_EQ(all.size(), 2u) << all.dump();
    EXPECT_EQ(all[0]["id"], "up-1");
    EXPECT_EQ(all[1]["event"], "eventAcceptOrder");
    EXPECT_EQ(all[1]["count"], 1);
    EXPECT_EQ(all[1]["content"]["id"], pushed["content"]["id"]);
}

// A stop before the other tills' order was applied: the next start's replay applies it, like any
// stored incoming record, and once only.
TEST_F(SyncOrdersTest, DeviceRecordsAreReplayed)
{
    backend().post(QStringLiteral("socket"), Json{{"ackUploads", false}});
    engine->addSyncDataInfo(outgoing(QStringLiteral("up-1"), QStringLiteral("orderEvent"), QStringLiteral("add"), Json{{"id", "x"}}, 1));
    engine->applyQueue().hold(); // the stop comes before it is applied
    push(QStringLiteral("deviceOrderEvent"), QStringLiteral("add"), order(Json{{"id", "dev-9"}, {"status", "opening"}}),
         QStringLiteral("deviceDataSyncEvent"));
    settle(3000);
    EXPECT_EQ(count(QStringLiteral("orders"), QStringLiteral("id = 'dev-9'")), 0);
    EXPECT_EQ(count(QStringLiteral("syncData")), 2);

    Registry::instance().remove<SocketService>();
    Registry::instance().remove<SyncDataService>();
    SyncDataService& again = startEngine();
    runTask(again.initData());
    runTask(again.delSyncDataInfoById(QStringLiteral("up-1")));
    settle(4000);
    EXPECT_EQ(column(QStringLiteral("orders"), QStringLiteral("status"), QStringLiteral("dev-9")), "opening");
    advanceWithNetwork(3000);
    EXPECT_EQ(count(QStringLiteral("syncData")), 0);
    runTask(again.initData());
    EXPECT_EQ(again.remainingCount.get(), 0);
}

// Paid orders whose amounts are wrong are refused, not stored as paid nor as a silent 0: each is
// logged once and set aside (kept in the sync table, passed over by a replay), the cashier is
// told, and the orders after them are taken as usual.
TEST_F(SyncOrdersTest, PaidOrdersWithWrongAmountsAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(Json&)> spoil;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"negative", [](Json& o) { o["amount"] = -38.0; o["payAmount"] = -38.0; }, "\"amount\" is negative"},
        {"NaN", [](Json& o) { o["payAmount"] = "NaN"; }, "\"payAmount\" is not an amount"},
        {"infinite", [](Json& o) { o["payAmount"] = "1e999"; }, "\"payAmount\" is not an amount"},
        {"a line that does not add up", [](Json& o) { o["cartList"][0]["totalPrice"] = 1.0; }, "the lines add up to"},
        {"payments that do not add up", [](Json& o) { o["paymentList"][0]["amount"] = 0.01; }, "the payments add up to"},
        {"a line of no goods", [](Json& o) { o["cartList"][0]["number"] = 0; }, "line 1: \"number\" is not above 0"},
    };
    const Json good = order(Json{{"status", "closed"}});
    ASSERT_FALSE(good["cartList"].empty());
    ASSERT_FALSE(good["paymentList"].empty());
    int n = 0;
    for (const Case& k : cases) {
        Json o = good;
        o["id"] = "bad-" + std::to_string(++n);
        k.spoil(o);
        const std::string text = o.dump();
        SyncDataInfoEntity r = outgoing(QStringLiteral("rec-bad-%1").arg(n), QStringLiteral("orderEvent"), QStringLiteral("closed"), Json::object(), 1767225600000 + n);
        r.isUp = 0;
        r.syncType = QStringLiteral("sync");
        r.content = QString::fromStdString(text);
        engine->addSyncDataInfo(r);
    }
    Json fine = good;
    fine["id"] = "fine-1";
    push(QStringLiteral("orderEvent"), QStringLiteral("closed"), fine);
    settle(12000);

    EXPECT_EQ(count(QStringLiteral("orders"), QStringLiteral("id LIKE 'bad-%'")), 0);
    EXPECT_EQ(count(QStringLiteral("netOrder"), QStringLiteral("id LIKE 'bad-%'")), 0);
    EXPECT_EQ(count(QStringLiteral("orders"), QStringLiteral("id = 'fine-1'")), 1);
    EXPECT_EQ(count(QStringLiteral("syncData"), QStringLiteral("syncType = 'setAside'")), int(cases.size()));
    const QString log = logText();
    n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString line = QStringLiteral("paid order bad-%1 not stored: ").arg(++n);
        EXPECT_EQ(log.count(line), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(line + QString::fromUtf8(k.reason))) << log.toStdString();
    }
    EXPECT_EQ(toasts().toasts.count(QStringLiteral("error: 收到一笔金额有误的线上订单，未入账，请联系管理员核对")), int(cases.size()));

    // The next start passes over them.
    Registry::instance().remove<SyncDataService>();
    engine = &startEngine();
    runTask(engine->initData());
    settle(8000);
    EXPECT_EQ(log.count(QStringLiteral("not stored: ")), logText().count(QStringLiteral("not stored: ")));
    EXPECT_EQ(count(QStringLiteral("orders"), QStringLiteral("id LIKE 'bad-%'")), 0);
}
