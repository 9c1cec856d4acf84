/*
 * Puts a whole checkout together around fakes that record what it asks of them. SetUp registers
 * the fakes before any checkout exists, stores the printers before the printing service reads
 * them, and connects the socket last. A test builds an order with counterOrder and passes it to
 * open, which sends it as JSON through the navigator and picks up the controller the route
 * created. It then pays with tap or payBy and waits with waitClosed. The outcome is read from the
 * fakes, the local tables, the printer sinks and the uploads the backend received.
 */
#pragma once
// Fixture of the checkout tests: a signed-in till against the stand-in backend (engine, socket
// and payment service running, the restaurant's pay types in the local table), a navigator whose
// "/order/payment" makes a fresh checkout, scripted payment dialogs, a cashier screen stand-in and
// the printing service over two network printers (a receipt printer and a kitchen printer, TCP
// sinks that keep each job's bytes).
#include "api/system_init_api.h"
#include "controller/checkout/checkout_cashier.h"
#include "controller/checkout/payment_controller.h"
#include "service/pay_fakes.h"
#include "service/pay_service.h"
#include "service/print_test_env.h"
#include "service/printer/cups_printer_transport.h"
#include "service/printer/printer_service.h"
#include "service/printer/printer_transport.h"
#include "service/printer/tcp_printer_transport.h"
#include "service/sync_fakes.h"
#include "service/sync_test_env.h"
#include "sql/service/device_sql_service.h"
#include "sql/service/pay_type_sql_service.h"
#include "utils/cash_config_holder.h"

// Answers from its public fields, which a test may change at any moment, and logs the calls it is
// asked to make as text in `calls`, in the order they came.
struct FakeCheckoutCashier : CheckoutCashier {
    CashConfigEntity config;
    // Empty means unrestricted in authorise, not that nothing is allowed.
    QStringList rights;
    // Counts only when rights is not empty and lacks the code asked for.
    bool authoriseAnswer = true;
    QStringList calls;
    TerminalInfoEntity terminal = TerminalInfoEntity::fromJson(Json{{"id", "t-1"}, {"name", "前台1"}});
    // calcContext hands out pointers into this vector, so it must not change while such a context
    // is in use.
    std::vector<SalePromotionEntity> promotions;
    QString currentId;
    std::vector<OrderEntity> lastSettled;
    // Method names only; the payload sent with them is dropped.
    QStringList display;

    CashConfigEntity cashConfig() const override { return config; }
    std::optional<QStringList> orderRights() const override { return rights; }
    // Logged before it answers, so refused requests show up in `calls` too. With rights {"a"},
    // asking for "a" gives true, and asking for "b" gives authoriseAnswer.
    QCoro::Task<bool> authorise(QString code) override
    {
        calls << QStringLiteral("authorise ") + code;
        co_return rights.isEmpty() || rights.contains(code) || authoriseAnswer;
    }
    TerminalInfoEntity terminalInfo() const override { return terminal; }
    OrderCalcContext calcContext() override
    {
        // Starts from the current settings and adds the test's promotions. The loop must go by
        // reference: the address of a copy would be dead after its pass.
        OrderCalcContext ctx = OrderCalcContext::current();
        for (const auto& p : promotions)
            ctx.promotions.push_back(&p);
        return ctx;
    }
    std::vector<SalePromotionEntity> promotionsInForce() const override { return promotions; }
    // Levels, score rules and the member are fixed as absent, so a test that needs them has to
    // derive its own cashier.
    std::vector<MemberLevelEntity> memberLevels() const override { return {}; }
    std::optional<ShopScoreConfigEntity> scoreRules() const override { return std::nullopt; }
    MemberInfoEntity currentMember() const override { return {}; }
    bool sendToCustomerDisplay(const QString& method, const QString&) override
    {
        display << method;
        return true;
    }
    QString currentOrderId() const override { return currentId; }
    QCoro::Task<void> startFreshOrder() override
    {
        // Changes currentId as well, so a test can see that the selling screen has left the
        // settled order.
        calls << QStringLiteral("startFreshOrder");
        currentId = QStringLiteral("fresh");
        co_return;
    }
    QCoro::Task<void> countSoldOut(std::vector<GoodsCartEntity> lines) override
    {
        // Logs the number of lines, not their quantities: two lines give "countSoldOut 2" whatever
        // their numbers.
        calls << QStringLiteral("countSoldOut %1").arg(lines.size());
        co_return;
    }
    // Appends and never replaces, so an order handed over twice shows as two entries.
    void setLastSettledOrder(const OrderEntity& o) override { lastSettled.push_back(o); }
    void resetCurrentLine() override { calls << QStringLiteral("resetCurrentLine"); }
};

class CheckoutTestEnv : public SyncTestEnv {
protected:
    void SetUp() override
    {
        SyncTestEnv::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the rest
        // would run on a half-made fixture.
        if (IsSkipped())
            return;
        signIn();
        startEngine();
        cashier = &putFake<CheckoutCashier, FakeCheckoutCashier>();
        dialogs = &putFake<PayDialogs, FakePayDialogs>();
        tables = &putFake<TableSyncHooks, FakeTables>();
        pay = PayService::start();
        std::vector<RouteEntry> routes;
        routes.push_back({QStringLiteral("/main"), nullptr, nullptr});
        // The factory returns no object, because create() makes the controller findable by itself;
        // open() relies on PaymentController::find() for it.
        routes.push_back({PaymentController::route, nullptr, [](const QVariant&) -> QObject* {
                              PaymentController::create();
                              return nullptr;
                          }});
        m_nav = Registry::instance().put(std::make_shared<Navigator>(std::move(routes)));
        // Leaves "/main" under the checkout, so going back from it has a screen to land on.
        m_nav->resetTo(QStringLiteral("/main"));
        // The sinks are members and exist before SetUp runs, so their ports are known here. Both
        // rows must be stored before printer->init() below.
        ASSERT_TRUE(runTask(DeviceSqlService().add(testPrinter(QStringLiteral("front"), QStringLiteral("cash"), QStringLiteral("network"),
                                                                QStringLiteral("127.0.0.1"), receiptSink.port(), {{"width", 80}}))));
        // Takes category "hot", the one counterOrder gives its lines, so those dishes belong to
        // this printer.
        ASSERT_TRUE(runTask(DeviceSqlService().add(testPrinter(QStringLiteral("kitchen"), QStringLiteral("kitchen"), QStringLiteral("network"),
                                                                QStringLiteral("127.0.0.1"), kitchenSink.port(),
                                                                {{"width", 80}, {"categoryList", Json::array({{{"id", "hot"}, {"name", "热菜"}}})}}))));
        // The CUPS socket path does not exist, which keeps the tests off the machine's own print
        // queues. The two printers above are reached over TCP.
        auto transports = std::make_unique<PrinterTransports>(
            std::make_unique<CupsPrinterTransport>(QStringLiteral("/nonexistent/cups.sock"), 1000), std::make_unique<TcpPrinterTransport>());
        printer = Registry::instance().put(std::make_shared<PrinterService>(std::move(transports)));
        runTask(printer->init());
        auto types = system_api::initPayTypeData();
        auto list = runTask(std::move(types));
        // Checked before the list is dereferenced below.
        ASSERT_TRUE(list);
        ASSERT_TRUE(runTask(PayTypeSqlService().batchAddByList(*list)));
        socket = &startSocket();
        // Connecting takes real time, so moving the virtual clock would not help here.
        ASSERT_TRUE(waitReal([&] { return socket->isConnected.get(); }));
    }

    // The printer is still null when SetUp ended early, and the wait for rows with status 0 is
    // then left out.
    void TearDown() override
    {
        // the print jobs run to their end before the printers and the service go
        if (printer)
            advanceUntil([&] { return rows(QStringLiteral("SELECT id FROM printer_task_record WHERE status = 0")).empty(); }, 20000, 200);
        QTest::qWait(20);
        SyncTestEnv::TearDown();
    }

    // Opens the checkout on the order and waits for its start.
    PaymentController& open(const OrderEntity& order)
    {
        nav().push(PaymentController::route, QString::fromStdString(order.toJson().dump()));
        PaymentController* c = PaymentController::find();
        // Throws because a function that returns a reference cannot use ASSERT; GoogleTest reports
        // the exception as a failure of the test.
        if (!c)
            throw std::runtime_error("the checkout did not stay open");
        // Awaits the controller's own start, so a test does not act on a checkout that is still
        // loading.
        runTask(c->started());
        QCoreApplication::processEvents();
        return *c;
    }
    // A counter order of the given lines {id, price, number}.
    static OrderEntity counterOrder(const QString& id, std::initializer_list<std::tuple<const char*, double, double>> lines)
    {
        OrderEntity o;
        o.id = id;
        o.orderNo = QStringLiteral("20260101120000") + id;
        o.status = QStringLiteral("init");
        o.shopId = QStringLiteral("s1001");
        o.merchantId = QStringLiteral("m8001");
        o.cashierId = QStringLiteral("c1001");
        o.shopSnap = OrderEntityShopSnap::fromJson(Json{{"id", "s1001"}, {"shopName", "青禾小馆(滨江店)"}});
        o.cashierSnap = OrderEntityCashierSnap::fromJson(Json{{"id", "c1001"}, {"name", "王晓明"}, {"code", "001"}});
        o.createdAt = 1767225600000;
        // The name serves as the line's id too, so two lines of the same name would share an id.
        // Lines {鱼, 10.0, 1} and {茶, 1.25, 2} come to 12.50.
        for (const auto& [lineId, price, number] : lines) {
            GoodsCartEntity l;
            l.id = QString::fromUtf8(lineId);
            l.name = QString::fromUtf8(lineId);
            l.originPrice = price;
            l.categoryId = QStringLiteral("hot");
            l.number = number;
            o.cartList.push_back(l);
        }
        return o;
    }
    // The "积分抵扣" entry the points dialog gives: that many points for that amount off.
    static OrderEntityDiscountAmountList pointsEntry(qint64 score, double amount)
    {
        // The caller picks both numbers; neither is checked against the other or against a
        // member's points.
        OrderEntityDiscountAmountList points;
        points.id = QStringLiteral("score");
        points.type = QStringLiteral("score");
        points.name = QStringLiteral("积分抵扣");
        points.amount = amount;
        points.score = score;
        return points;
    }
    // The tile of that kind (the first), chosen as a tap would.
    bool tap(PaymentController& c, const QString& payType)
    {
        // Returns straight after the choice, so the loop does not walk on through a list that the
        // selection may have changed. False means there is no such tile.
        for (const auto& t : c.state.payTypeList.get())
            if (t.payType == payType)
                return c.selectPayType(t), true;
        return false;
    }
    // Types an amount and settles, as the keypad's "结算" does.
    void payBy(PaymentController& c, const QString& payType, const QString& amount)
    {
        // A missing tile ends only this helper; the calling test goes on. The end of settle() need
        // not be the end of the closing either, hence waitClosed.
        ASSERT_TRUE(tap(c, payType)) << payType.toStdString();
        c.amountField = amount;
        runTask(c.settle());
    }
    // Waits for the closing (the answers come over the network, in real time).
    bool waitClosed(PaymentController& c)
    {
        // The controller may be destroyed while this waits. The QPointer then turns null, and a
        // checkout that is gone counts as closed.
        QPointer<PaymentController> p(&c);
        return waitReal([&] { return !p || p->isSettled(); });
    }
    Json closedUploads() { return uploads(QStringLiteral("?event=orderEvent&route=closed")); }

    FakeCheckoutCashier* cashier = nullptr;
    FakePayDialogs* dialogs = nullptr;
    // The print tasks logged, oldest first: {type, content (the document)}.
    std::vector<std::pair<QString, Json>> printTasks()
    {
        std::vector<std::pair<QString, Json>> out;
        // rowid keeps the logging order for tasks with the same createdAt.
        for (const Json& r : rows(QStringLiteral("SELECT type, content FROM printer_task_record ORDER BY createdAt, rowid")))
            out.emplace_back(toQ(r.value("type", std::string())), Json::parse(r.value("content", std::string("null"))));
        return out;
    }
    int printed(const QString& type)
    {
        int n = 0;
        // Adds the comparison itself, 1 for a match and 0 otherwise.
        for (const auto& t : printTasks())
            n += t.first == type;
        return n;
    }

    // Members, so they go on listening until TearDown has let the last jobs finish.
    PrinterSink receiptSink, kitchenSink;
    PrinterService* printer = nullptr;
    FakeTables* tables = nullptr;
    PayService* pay = nullptr;
    SocketService* socket = nullptr;
};
