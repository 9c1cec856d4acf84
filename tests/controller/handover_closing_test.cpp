// The shift's figures from the real tables, and the closing of a shift: what it stores, queues
// and leaves in the preferences, and that a failure or a second press changes nothing.
#include "common/navigator.h"
#include "common/registry.h"
#include "controller/cashier/main_controller.h"
#include "model/handover_work_record_entity.h"
#include "model/sale_statistic_info_entity.h"
#include "service/core/logger_service.h"
#include "service/printer/printer_service.h"
#include "service/printer/printer_transport.h"
#include "sql/service/handover_work_record_sql_service.h"
#include "sql/service/member_card_charge_record_sql_service.h"
#include "sql/service/member_charge_record_sql_service.h"
#include "sql/service/net_order_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql/service/till_mark_sql_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "support/test_env.h"
#include "utils/preference_utils.h"
#include <QFile>

namespace {
// A printer that takes every job.
struct RecordingTransport : PrinterTransport {
    std::vector<QByteArray>& jobs;
    explicit RecordingTransport(std::vector<QByteArray>& j) : jobs(j) {}
    QCoro::Task<PrintSendResult> send(QByteArray bytes, PrinterAddress) override
    {
        jobs.push_back(bytes);
        co_return PrintSendResult{true, {}};
    }
    QCoro::Task<bool> probe(PrinterAddress) override { co_return true; }
};

// What every stored order carries besides its figures.
Json orderRow(Json o)
{
    const Json base = {{"orderNo", "20260101080000" + o["id"].get<std::string>()}, {"shopId", "shop1"}, {"shopSnap", {{"id", "shop1"}}},
                       {"merchantId", "m1"}, {"cashierId", "c1"}, {"cashierSnap", {{"name", "王晓明"}}}, {"terminalId", "t1"},
                       {"terminalSnap", {{"id", "t1"}}}};
    for (auto it = base.begin(); it != base.end(); ++it)
        if (!o.contains(it.key()))
            o[it.key()] = it.value();
    return o;
}

Json chargeRow(Json r)
{
    const Json base = {{"orderNo", "CZ" + r["id"].get<std::string>()}, {"memberId", "m1"}, {"memberSnap", {{"id", "m1"}}}, {"amount", 0},
                       {"remark", ""}, {"cashierId", "c1"}, {"cashierSnap", {{"name", "王晓明"}}}, {"status", 1}, {"terminalId", "t1"},
                       {"terminalSnap", {{"id", "t1"}}}, {"updatedAt", r["createdAt"]}};
    for (auto it = base.begin(); it != base.end(); ++it)
        if (!r.contains(it.key()))
            r[it.key()] = it.value();
    return r;
}

Json payment(const char* payType, const char* payTypeId, double amount, int isPrePay = 0, const char* id = nullptr)
{
    Json p = {{"payType", payType}, {"payTypeId", payTypeId}, {"payName", "现金"}, {"amount", amount}, {"isIdeal", 1},
              {"isPrePay", isPrePay}, {"status", 1}};
    if (id)
        p["id"] = id;
    return p;
}
} // namespace

class HandoverClosingTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        Registry::instance().put(std::make_shared<LoggerService>());
        SqlInit::init();
        auto& p = prefs();
        p.saveMap(PreferencesKey::cashConfig, Json{{"prepareAmount", 100}});
        p.saveMap(PreferencesKey::storeInfo, Json{{"id", "shop1"}, {"shopName", "青禾小馆"}});
        p.saveMap(PreferencesKey::cashierInfo, Json{{"id", "c1"}, {"employeeSnap", {{"name", "王晓明"}, {"code", "001"}}}});
        p.saveMap(PreferencesKey::terminal, Json{{"id", "t1"}, {"name", "前台"}});
        p.saveString(PreferencesKey::token, "tok-1");
        p.saveMap(PreferencesKey::shopQueueRulesConfig, Json{{"startNo", 100}});
        p.saveInteger(PreferencesKey::orderSerial, 137);
        p.saveMap(PreferencesKey::actionOrder, Json{{"id", "cart"}});
        start = clock().nowMs() - 3'600'000;
        p.saveInteger(PreferencesKey::workStartTime, start);
        auto printing = std::make_shared<PrinterService>(std::make_unique<PrinterTransports>(
            std::make_unique<RecordingTransport>(printerJobs), std::make_unique<RecordingTransport>(printerJobs)));
        Registry::instance().put(printing);
        runTask(printing->addCashPrintDevice(DeviceInfoEntity::fromJson(
            {{"id", "p1"}, {"name", "前台打印机"}, {"type", "printer"}, {"subType", "cash"}, {"connectionType", "network"},
             {"address", "127.0.0.1"}, {"port", 9100}, {"status", 1}})));
        // The cashier controller lives with "/main", as on the till.
        nav = Registry::instance().put(std::make_shared<Navigator>(std::vector<RouteEntry>{
            {"/main", [] { Registry::instance().put(std::make_shared<MainController>()); }, nullptr},
            {"/goods-sale-statistic", nullptr, nullptr},
            {"/exit-data-sync", nullptr, nullptr}}));
        nav->resetTo("/main");
        nav->push("/goods-sale-statistic");
    }
    static PreferenceUtils& prefs() { return PreferenceUtils::instance(); }
    static SqlConnection& db() { return SqlDatabase::current().connection(); }
    MainController* controller() const { return MainController::find(); }
    int count(const char* table) { return int(db().query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table)[0]["n"].get<qint64>()); }

    // A sale that carries the terminal `terminal` (this till's: "t1", the one it was opened at),
    // closed here (as the checkout marks it) or at another till.
    void paidSale(const QString& id, double amount, qint64 paidTime, Json payments = Json(), const char* terminal = "t1", bool closedHere = true)
    {
        Json o = {{"id", id.toStdString()}, {"status", "closed"}, {"payAmount", amount}, {"paidTime", paidTime}, {"createdAt", paidTime},
                  {"paymentList", payments.is_null() ? Json::array({payment("cash", "pt-cash", amount)}) : payments},
                  {"terminalId", terminal}, {"terminalSnap", {{"id", terminal}}}};
        ASSERT_TRUE(runTask(OrderSqlService().add(OrderEntity::fromJson(orderRow(o)))));
        if (closedHere)
            ASSERT_TRUE(runTask(TillMarkSqlService().mark(TillMarkSqlService::Kind::order, id)));
        SaleStatisticInfoEntity row = SaleStatisticInfoEntity::fromJson(
            {{"id", (id + "-1").toStdString()}, {"skuId", "sku1"}, {"name", "拿铁"}, {"typeEnum", "normal"}, {"number", 1}, {"price", amount}});
        SaleStatisticSqlService().insertIn(row);
    }
    void waitingOnlineOrder(const char* id)
    {
        ASSERT_EQ(runTask(NetOrderSqlService().add(OrderEntity::fromJson(orderRow({{"id", id}, {"status", "unpaid"}})), 0)), NetOrderAdd::added);
    }
    HandoverWorkRecordEntity figures()
    {
        auto r = runTask(controller()->createHandoverWorkData());
        EXPECT_TRUE(r.has_value()) << toasts().toasts.join('|').toStdString();
        return r.value_or(HandoverWorkRecordEntity());
    }
    // What the preferences and tables hold, to compare before and after a failed closing.
    Json snapshot()
    {
        Json s = Json::object();
        for (auto key : {PreferencesKey::copyToken, PreferencesKey::token})
            s[enumName(key).toStdString()] = prefs().getString(key).toStdString();
        for (auto key : {PreferencesKey::orderSerial, PreferencesKey::workStartTime})
            s[enumName(key).toStdString()] = prefs().getInteger(key);
        s["actionOrder"] = prefs().getMap(PreferencesKey::actionOrder).value_or(Json());
        for (const char* t : {"handoverWorkRecord", "syncData", "netOrder", "saleStatistic", "orders"})
            s[t] = count(t);
        return s;
    }
    // The hand-over print tasks issued: the record ids they print.
    QStringList printedHandovers()
    {
        QStringList ids;
        for (const Json& r : db().query(QStringLiteral("SELECT content FROM printer_task_record WHERE type = 'HandoverWorkRecordEntity' ORDER BY createdAt")))
            ids << toQ(parseJson(toQ(r["content"].get<std::string>())).value().value("id", std::string()));
        return ids;
    }
    std::vector<Json> syncRows() { return db().query(QStringLiteral("SELECT type, route, content FROM syncData ORDER BY rowid")); }

    qint64 start = 0;
    Navigator* nav = nullptr;
    std::vector<QByteArray> printerJobs;
};

TEST_F(HandoverClosingTest, FiguresComeFromTheTablesOfTheRunningShift)
{
    paidSale("old", 99, start - 1); // before the shift: not counted (its goods row is, the table is the shift's)
    paidSale("o1", 37.5, start + 10, {payment("cash", "pt-cash", 40), payment("cash", "pt-cash", -2.5, 1)});
    ASSERT_GT(runTask(MemberChargeRecordSqlService().add(MemberChargeRecordEntity::fromJson(chargeRow(
                  {{"id", "mc1"}, {"payAmount", 100}, {"createdAt", start + 20}, {"paymentList", {payment("bank", "pt-bank", 100)}}})))), 0);
    ASSERT_GT(runTask(MemberCardChargeRecordSqlService().add(MemberChargeRecordEntity::fromJson(chargeRow(
                  {{"id", "cc1"}, {"payAmount", 30}, {"createdAt", start + 30}, {"paymentList", {payment("wechatPay", "pt-wx", 30)}}})))), 0);

    toasts().loadings.clear(); // the cashier screen's own loading is not the figures'
    // The rows are read on the database worker, off the screen's thread: the call returns first.
    auto pending = controller()->createHandoverWorkData();
    EXPECT_FALSE(pending.isReady());
    const auto r = runTask(std::move(pending)).value_or(HandoverWorkRecordEntity());
    EXPECT_EQ(r.startTime, start);
    EXPECT_EQ(r.endTime, clock().nowMs());
    EXPECT_EQ(r.id->size(), 32);
    EXPECT_EQ(r.totalOrderNumber, 1);
    EXPECT_EQ(r.totalTurnoverAmount, 167.5);
    EXPECT_EQ(r.cashPayAmount, 37.5);
    EXPECT_EQ(r.cashPayNumber, 1);
    EXPECT_EQ(r.otherPayAmount, 100);
    EXPECT_EQ(r.wechatPayAmount, 30);
    EXPECT_EQ(r.memberChargeOrderNumber, 2);
    EXPECT_EQ(r.prepareAmount, 100);
    EXPECT_EQ(r.cashierSnap->name, "王晓明");
    EXPECT_EQ(r.terminalSnap->name, "前台");
    ASSERT_EQ(r.productList.size(), 1u);
    EXPECT_EQ(r.productList[0].number, 2);
    EXPECT_EQ(toasts().loadings.size(), 1);
    EXPECT_FALSE(toasts().loading);
    EXPECT_TRUE(toasts().toasts.isEmpty()) << toasts().toasts.join('|').toStdString();
    EXPECT_EQ(count("saleStatistic"), 2); // computing changes nothing
}

// The shop's other tills' orders and refunds are stored here too (the floor and the look-ups show
// them), each with the terminal it was opened at: a table opened here and settled at another till
// keeps this till's, one opened there and settled here keeps that till's; recharges made elsewhere
// come with their own. The shift's figures, on the page and at the closing alike, count what this
// till took: the sales it closed, its refunds and top-ups, and the prepayments it took on a sale
// another till closed. A prepayment another till took on a sale closed here is that till's money.
TEST_F(HandoverClosingTest, AShiftCountsWhatThisTillTookOnly)
{
    // Opened at t2 and settled here: 2.00, 0.50 of it prepaid at t2.
    paidSale("o1", 2, start + 10, {payment("cash", "pt-cash", 0.5, 1, "pre-there"), payment("cash", "pt-cash", 1.5)}, "t2");
    // Opened here and settled at t2: 28.00, 10.00 of it prepaid here.
    paidSale("o2", 28, start + 20, {payment("cash", "pt-cash", 10, 1, "pre-here"), payment("cash", "pt-cash", 18)}, "t1", false);
    ASSERT_TRUE(runTask(TillMarkSqlService().mark(TillMarkSqlService::Kind::payment, QStringLiteral("pre-here"))));
    // A refund made at t2 of a sale of this till's terminal.
    Json refund = orderRow({{"id", "r2"}, {"status", "refund"}, {"refundAmount", -2}, {"paidTime", start + 30}, {"createdAt", start + 30},
                            {"paymentList", {payment("cash", "pt-cash", -2)}}, {"masterId", "o2"}});
    ASSERT_TRUE(runTask(OrderSqlService().add(OrderEntity::fromJson(refund))));
    const struct {
        const char* id;
        const char* terminal;
    } charges[] = {{"mc1", "t1"}, {"mc2", "t2"}, {"mc3", ""}};
    for (const auto& c : charges)
        ASSERT_GT(runTask(MemberChargeRecordSqlService().add(MemberChargeRecordEntity::fromJson(chargeRow(
                      {{"id", c.id}, {"payAmount", 100}, {"createdAt", start + 40}, {"terminalId", c.terminal}, {"paymentList", {payment("cash", "pt-cash", 100)}}})))), 0);
    ASSERT_GT(runTask(MemberCardChargeRecordSqlService().add(MemberChargeRecordEntity::fromJson(chargeRow(
                  {{"id", "cc2"}, {"payAmount", 30}, {"createdAt", start + 50}, {"terminalId", "t2"}, {"paymentList", {payment("cash", "pt-cash", 30)}}})))), 0);

    // o1's sale and the 1.50 taken for it here, o2's 10.00 prepaid here, the top-up made here.
    const HandoverWorkRecordEntity shown = figures();
    EXPECT_EQ(shown.totalOrderNumber, 1);
    EXPECT_EQ(shown.totalRefundOrderNumber, 0);
    EXPECT_EQ(shown.totalTurnoverAmount, 102);
    EXPECT_EQ(shown.cashPayAmount, 111.5);
    EXPECT_EQ(shown.cashPayNumber, 3);
    EXPECT_EQ(shown.receivedAmount, 111.5);
    EXPECT_EQ(shown.totalOrderAmount, 11.5);
    EXPECT_EQ(shown.memberChargeOrderNumber, 1);
    ASSERT_EQ(shown.paymentList.size(), 1u);
    EXPECT_EQ(shown.paymentList[0].totalAmount, 111.5);
    EXPECT_TRUE(toasts().toasts.isEmpty()) << toasts().toasts.join('|').toStdString();

    ASSERT_TRUE(runTask(controller()->confirmHandoverWork(shown, false)));
    const auto rows = db().query(QStringLiteral("SELECT totalOrderNumber, totalTurnoverAmount, cashPayAmount FROM handoverWorkRecord"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["totalOrderNumber"], 1);
    EXPECT_EQ(rows[0]["totalTurnoverAmount"], 102.0);
    EXPECT_EQ(rows[0]["cashPayAmount"], 111.5);
    EXPECT_EQ(count("orders"), 3); // the other till's stay
    // Nothing of what is kept changed for it: each order keeps the terminal it was opened at.
    const auto terminals = db().query(QStringLiteral("SELECT id, terminalId FROM orders ORDER BY id"));
    ASSERT_EQ(terminals.size(), 3u);
    EXPECT_EQ(terminals[0]["terminalId"], "t2");
    EXPECT_EQ(terminals[1]["terminalId"], "t1");
}

TEST_F(HandoverClosingTest, BadRowsAreCountedAsFarAsTheyGoAndReportedOnce)
{
    paidSale("o1", 12, start + 10, {{{"payType", "cash"}, {"payTypeId", "pt-cash"}, {"isIdeal", 1}}, payment("cash", "pt-cash", 12)});
    SaleStatisticSqlService().insertIn(SaleStatisticInfoEntity::fromJson({{"id", "x"}, {"name", "无SKU"}, {"typeEnum", "normal"}, {"number", 1}}));
    const auto r = figures();
    EXPECT_EQ(r.cashPayAmount, 12);
    // A line without a SKU is no fault: it is counted under its name.
    EXPECT_TRUE(std::any_of(r.productList.begin(), r.productList.end(), [](const SaleStatisticInfoEntity& g) { return g.name == "无SKU" && g.number == 1; }));
    EXPECT_EQ(toasts().toasts, QStringList{"info: 有1条交班数据不完整，已按0计入或跳过，详见日志"});
}

TEST_F(HandoverClosingTest, AnUnreadableStatisticsTableEndsTheFiguresWithAMessage)
{
    db().exec(QStringLiteral("DROP TABLE saleStatistic"));
    EXPECT_FALSE(runTask(controller()->createHandoverWorkData()).has_value());
    EXPECT_EQ(toasts().toasts, QStringList{"error: 交班数据异常"});
}

TEST_F(HandoverClosingTest, ClosingTheDayStoresQueuesAndStartsTheNextShift)
{
    paidSale("o1", 20, start + 10);
    waitingOnlineOrder("n1");
    HandoverWorkRecordEntity shown = figures();
    // Paid while the hand-over dialog was open.
    clock().advance(60'000);
    paidSale("o2", 5, clock().nowMs() - 1);
    clock().advance(1000);
    const qint64 closedAt = clock().nowMs();

    HandoverWorkRecordEntity typed = HandoverWorkRecordEntity::fromJson(shown.toJson());
    typed.realCashAmount = 20;
    typed.remark = QStringLiteral("工作失误");
    ASSERT_TRUE(runTask(controller()->confirmHandoverWork(typed, true, 1)));

    EXPECT_EQ(nav->stack(), QStringList{"/exit-data-sync"});
    EXPECT_EQ(MainController::find(), nullptr);
    const auto rows = db().query(QStringLiteral("SELECT * FROM handoverWorkRecord"));
    ASSERT_EQ(rows.size(), 1u);
    const Json& row = rows[0];
    EXPECT_EQ(row["id"], shown.id->toStdString());
    EXPECT_EQ(row["totalOrderNumber"], 2);
    EXPECT_EQ(row["totalTurnoverAmount"], 25.0);
    EXPECT_EQ(row["receivedAmount"], 25.0);
    EXPECT_EQ(row["realCashAmount"], 20.0);
    EXPECT_EQ(row["remark"], "工作失误");
    EXPECT_EQ(row["startTime"], start);
    EXPECT_EQ(row["endTime"], closedAt);
    EXPECT_EQ(parseJson(toQ(row["cashierSnap"].get<std::string>())).value()["name"], "王晓明");

    const auto sync = syncRows();
    ASSERT_EQ(sync.size(), 2u);
    EXPECT_EQ(sync[0]["type"], "handoverWork");
    EXPECT_EQ(sync[0]["route"], "add");
    const Json content = parseJson(toQ(sync[0]["content"].get<std::string>())).value();
    EXPECT_EQ(content["id"], shown.id->toStdString());
    EXPECT_EQ(content["realCashAmount"], 20.0);
    EXPECT_EQ(content["totalOrderNumber"], 2);
    EXPECT_EQ(sync[1]["type"], "stopWorkEvent");
    const Json stop = parseJson(toQ(sync[1]["content"].get<std::string>())).value();
    std::vector<std::string> keys;
    for (auto it = stop.begin(); it != stop.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "time", "cashierId", "cashierSnap"}));
    EXPECT_EQ(stop["cashierId"], "c1");
    EXPECT_EQ(stop["time"], closedAt);
    EXPECT_EQ(stop["cashierSnap"]["name"], "王晓明");
    EXPECT_NE(stop["id"], content["id"]);

    EXPECT_EQ(count("netOrder"), 0);
    EXPECT_EQ(count("saleStatistic"), 0);
    EXPECT_EQ(count("orders"), 2);
    EXPECT_EQ(prefs().getString(PreferencesKey::copyToken), "tok-1");
    EXPECT_EQ(prefs().getInteger(PreferencesKey::orderSerial), 100);
    EXPECT_FALSE(prefs().getMap(PreferencesKey::actionOrder).has_value());
    EXPECT_EQ(prefs().getInteger(PreferencesKey::workStartTime), closedAt);
    EXPECT_EQ(printedHandovers(), QStringList{*shown.id});
}

// "关班" publishes the hand-over alone; without pick-up rules the count starts again at 0, and
// with a number that is no integer too (logged).
TEST_F(HandoverClosingTest, ClosingTheShiftQueuesOneRecordAndResetsThePickUpCount)
{
    for (const Json& rules : {Json(), Json{{"startNo", "A1"}}}) {
        SCOPED_TRACE(rules.dump());
        if (rules.is_null())
            prefs().removeKey(PreferencesKey::shopQueueRulesConfig);
        else
            prefs().saveMap(PreferencesKey::shopQueueRulesConfig, rules);
        db().exec(QStringLiteral("DELETE FROM syncData"));
        nav->resetTo("/main");
        ASSERT_TRUE(runTask(controller()->confirmHandoverWork(figures(), false)));
        const auto sync = syncRows();
        ASSERT_EQ(sync.size(), 1u);
        EXPECT_EQ(sync[0]["type"], "handoverWork");
        EXPECT_EQ(prefs().getInteger(PreferencesKey::orderSerial), 0);
        clock().advance(1000);
    }
}

TEST_F(HandoverClosingTest, AFailedClosingLeavesEverythingAsItWasAndCanBeTriedAgain)
{
    paidSale("o1", 20, start + 10);
    const HandoverWorkRecordEntity shown = figures();
    const Json before = snapshot();
    db().exec(QStringLiteral("CREATE TRIGGER fail_handover BEFORE INSERT ON handoverWorkRecord BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_FALSE(runTask(controller()->confirmHandoverWork(shown, true)));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(nav->currentRoute(), "/goods-sale-statistic");
    EXPECT_TRUE(toasts().toasts.contains("error: 交班失败，数据未改动，请重试")) << toasts().toasts.join('|').toStdString();
    EXPECT_FALSE(toasts().loading);
    EXPECT_TRUE(printedHandovers().isEmpty());
    EXPECT_FALSE(controller()->isHandingOver());

    db().exec(QStringLiteral("DROP TRIGGER fail_handover"));
    EXPECT_TRUE(runTask(controller()->confirmHandoverWork(shown, true)));
    EXPECT_EQ(count("handoverWorkRecord"), 1);
}

// A second press while the first closing runs, or after it, stores nothing more.
TEST_F(HandoverClosingTest, ASecondPressStoresNoSecondRecord)
{
    // The controller stays registered here, so the second call reaches it.
    nav->resetTo("/goods-sale-statistic");
    Registry::instance().put(std::make_shared<MainController>());
    const HandoverWorkRecordEntity shown = figures();
    auto first = controller()->confirmHandoverWork(shown, false);
    auto second = controller()->confirmHandoverWork(shown, true);
    EXPECT_TRUE(runTask(first));
    EXPECT_FALSE(runTask(second));
    EXPECT_EQ(count("handoverWorkRecord"), 1);
    EXPECT_EQ(count("syncData"), 1);
    EXPECT_EQ(printedHandovers().size(), 1);
}

// Online orders that wait for the cashier are dropped only when the cashier agreed to as many;
// one that arrived after that stops the closing.
TEST_F(HandoverClosingTest, WaitingOnlineOrdersAreDroppedOnlyAsAgreed)
{
    waitingOnlineOrder("n1");
    EXPECT_EQ(runTask(controller()->waitingOnlineOrderCount()), 1);
    const HandoverWorkRecordEntity shown = figures();
    EXPECT_FALSE(runTask(controller()->confirmHandoverWork(shown, false, 0)));
    EXPECT_TRUE(toasts().toasts.contains("error: 有新的线上订单待处理，请处理后再交班"));
    EXPECT_EQ(count("netOrder"), 1);
    EXPECT_EQ(count("handoverWorkRecord"), 0);
    EXPECT_TRUE(runTask(controller()->confirmHandoverWork(shown, false, 1)));
    EXPECT_EQ(count("netOrder"), 0);
}

// A closing cut short after its commit (the till killed before the preferences were written)
// still starts the next shift at the stored hand-over's end: its orders are not counted twice.
TEST_F(HandoverClosingTest, TheNextShiftStartsAtTheLastStoredHandOver)
{
    paidSale("o1", 20, start + 10);
    HandoverWorkRecordEntity last = HandoverWorkRecordEntity::fromJson(
        {{"id", "h-last"}, {"shopId", "shop1"}, {"cashierId", "c1"}, {"cashierSnap", Json::object()}, {"terminalId", "t1"},
         {"terminalSnap", Json::object()}, {"startTime", start}, {"endTime", start + 100}});
    HandoverWorkRecordSqlService().insertIn(last);
    paidSale("o2", 5, start + 200);
    const auto r = figures();
    EXPECT_EQ(r.startTime, start + 100);
    EXPECT_EQ(r.totalOrderNumber, 1);
    EXPECT_EQ(r.totalTurnoverAmount, 5);
}
