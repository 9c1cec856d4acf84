// The end of a shift as the cashier meets it, on the real widgets against the stand-in backend:
// the shift page with its figures, the goods-sales report printed, the hand-over with 5 less
// cash than due and an online order still waiting, the receipt on a network printer, the
// uploads, the sign-out; then, signed in again, the history with the record and its reprint.
// The sales go through the checkout; the top-up is stored as the top-up dialog stores it.
#include "api/order_api.h"
#include "api/system_init_api.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/handover/goods_sale_statistic_dialog.h"
#include "components/handover/handover_cards.h"
#include "components/handover/handover_work_dialog.h"
#include "components/handover/handover_work_info_dialog.h"
#include "components/shared/dialog_host.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/refresh_list_view.h"
#include "components/shared/tap_card.h"
#include "controller/cashier/main_controller.h"
#include "controller/checkout/payment_controller.h"
#include "controller/handover/goods_sale_statistic_controller.h"
#include "controller/handover/handover_record_controller.h"
#include "page/handover/goods_sale_statistic_page.h"
#include "page/handover/handover_record_page.h"
#include "page/handover/work_statistic_card.h"
#include "page/startup/route_config.h"
#include "api/api_startup.h"
#include "service/core/logger_service.h"
#include "service/pay_fakes.h"
#include "service/pay_service.h"
#include "service/printer/printer_service.h"
#include "service/socket/socket_service.h"
#include "service/startup_services.h"
#include "service/sync/sync_data_service.h"
#include "service/sync_data_service_link.h"
#include "sql/service/member_charge_record_sql_service.h"
#include "sql/service/net_order_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/pay_type_sql_service.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "support/backend_sign_in.h"
#include "support/dev_backend.h"
#include "support/log_entries.h"
#include "support/test_env.h"
#include "ui/screenshot.h"
#include "utils/preference_utils.h"
#include "utils/utils.h"
#include "ui/tap.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include "support/print_devices.h"

namespace {
// Runs a whole shift through pages, dialogs, database, printer and backend, once per screen size.
// The fixture builds the navigator and window, then signIn, storeTill and startServices put the
// till in working order, and seedShift makes the takings that the figures are checked against.
// Virtual time and real network traffic are brought together by pump, which nearly every wait goes
// through. The test counts print jobs relative to a starting number, so the order of printing
// steps matters. This helper builds one payment line whose received sum equals its amount, so it
// carries no change.
Json payment(const char* payType, const char* id, const char* name, double amount, int isPrePay = 0)
{
    return {{"id", Utils::uuid().toStdString()}, {"payType", payType}, {"payTypeId", id}, {"payName", name}, {"amount", amount},
            {"received", amount}, {"isIdeal", 1}, {"isPrePay", isPrePay}, {"status", 1}};
}

// The test parameter: it sets the scale and the window size and ends up in the screenshot names.
struct Screen {
    int width, height;
};
} // namespace

// Holds what the steps of the shift share: the backend, the navigator, the scripted payment
// dialogs, the printer sink and the window that carries the pages.
class HandoverFlowTest : public TestEnv, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        backend = DevBackend::shared();
        // Skipping returns from SetUp and leaves the test body out, but TearDown still runs, so it
        // has to cope with services that were not started.
        if (!backend)
            GTEST_SKIP() << "stand-in backend not available";
        // The backend object is shared between test runs, and the test compares the full list of
        // uploads, so anything left from the previous screen size would break it.
        backend->reset();
        backend->useInSettings();
        MyThemeData::installFontSubstitutes();
        const Screen s = GetParam();
        // Set before any page is built, so that the widgets are laid out for this screen from the
        // start.
        ScreenScale::current().setScreenSize(QSizeF(s.width, s.height));
        // The error log goes to the stand-in, as the till's start-up installs it.
        ApiStartup::init(*Registry::instance().put(std::make_shared<LoggerService>()));
        SqlInit::init();

        auto routes = RouteConfig::getPages();
        // The listed entry is taken out first so that the name stays unique; the replacement has
        // neither a controller nor a page to build.
        std::erase_if(routes, [](const RouteEntry& r) { return r.name == "/data-sync"; });
        routes.push_back({"/data-sync", nullptr, nullptr});
        // The cashier screen stands behind the shift page, with its controller.
        routes.push_back({"/main", [] { Registry::instance().put(std::make_shared<MainController>()); },
                          [](const QVariant&) -> QObject* { return new QWidget(); }});
        nav = Registry::instance().put(std::make_shared<Navigator>(routes));
        window.resize(s.width, s.height);
        // The navigator only announces pages; this puts each one into the window. Reparenting
        // hides a widget, hence show() after setParent(), and raise() brings the new page above
        // the earlier ones. A page that is not a widget is passed over. With the window as context
        // the connection ends when the window does.
        QObject::connect(nav, &Navigator::pageAdded, &window, [this](QObject* p, const QString& name) {
            if (auto* w = qobject_cast<QWidget*>(p)) {
                w->setObjectName(name);
                w->setParent(&window);
                w->setGeometry(window.rect());
                w->show();
                w->raise();
            }
        });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // There is no socket service when SetUp skipped or the test stopped before startServices.
        // Closing comes before the base class takes its environment down.
        if (auto* s = SocketService::to())
            s->closeSocket();
        TestEnv::TearDown();
    }

    QString shot(const QString& name) const
    {
        const Screen s = GetParam();
        // For example "handover_page" becomes "handover_page_1920x1080", so the two runs do not
        // overwrite each other's pictures.
        return name + QStringLiteral("_%1x%2").arg(s.width).arg(s.height);
    }
    // Virtual time moves while the network answers in real time.
    bool pump(const std::function<bool()>& done, qint64 maxMs = 30000)
    {
        // Each round waits 5 ms of real time, tests the condition and only then moves the clock 50
        // ms. The default limit gives 601 rounds, about 3 seconds real against 30 seconds virtual.
        // A condition that holds on the first test costs no virtual time.
        for (qint64 t = 0; t <= maxMs; t += 50) {
            QTest::qWait(5);
            if (done())
                return true;
            clock().advance(50);
        }
        // One last look, since the clock moved again after the final test in the loop.
        return done();
    }
    void signIn()
    {
        signInAtBackend(QStringLiteral("handover-ui-mac"));
        // The shift began an hour ago in virtual time, so the sales made from now on fall inside
        // it.
        prefs().saveInteger(PreferencesKey::workStartTime, clock().nowMs() - 3'600'000);
    }
    // Expects signIn and storeTill to have run. The order counts: the sync engine and its link are
    // registered before the socket starts, and the printer before any sale prints a receipt.
    void startServices()
    {
        auto engine = std::make_shared<SyncDataService>();
        engine->init();
        Registry::instance().put(engine);
        // The link holds a plain pointer to the engine; the registry's shared pointer keeps the
        // engine alive behind it.
        Registry::instance().put<SyncEngineLink>(std::make_shared<SyncDataServiceLink>(engine.get()));
        auto socket = std::make_shared<SocketService>();
        Registry::instance().put(socket);
        socket->init();
        // Looks the service up when called instead of capturing it, so the hook does nothing once
        // the service is gone and does not keep it alive.
        StartupServices::instance().closeSocket = [] {
            if (auto* s = SocketService::to())
                s->closeSocket();
        };
        Registry::instance().put(std::make_shared<PrinterService>());
        addPrinter();
        ASSERT_TRUE(pump([this] { return SocketService::to()->isConnected.get(); })) << "the socket did not connect";
        PayService::start();
        // Registered under the PayDialogs interface, so the payment code gets its scanned codes
        // from a list the test fills. The registry owns the object; the member only points to it.
        auto dialogs = std::make_shared<FakePayDialogs>();
        payDialogs = dialogs.get();
        Registry::instance().put<PayDialogs>(dialogs);
        // The pay types are fetched from the backend and stored locally; without them checkout
        // would find no tile to select.
        auto types = system_api::initPayTypeData();
        const auto list = runTask(std::move(types));
        ASSERT_TRUE(list);
        ASSERT_TRUE(runTask(PayTypeSqlService().batchAddByList(*list)));
    }
    // The receipt printer, as the start of the printing service lists it (the sign-in page
    // empties the list).
    void addPrinter()
    {
        // Counted afresh because this runs twice, the second time when the sink already holds
        // documents.
        const size_t before = sink.jobs().size();
        runTask(PrinterService::to()->addCashPrintDevice(DeviceInfoEntity::fromJson(
            {{"id", "p1"}, {"name", "前台打印机"}, {"type", "printer"}, {"subType", "cash"}, {"connectionType", "network"},
             {"address", "127.0.0.1"}, {"port", sink.port()}, {"status", 1},
             {"config", {{"width", 80}, {"printerNum", 1}, {"autoCut", 1}, {"feed", 2}}}})));
        // The printer's connection test is not a document.
        ASSERT_TRUE(pump([&] { return sink.jobs().size() == before + 1; }));
        // Dropping the connection test keeps the job count equal to the number of printed
        // documents, which the later checks of printed + 1, + 2 and + 3 rely on.
        sink.forgetLastJob();
    }
    // The shop, the clerk and this till as the sign-in and the binding leave them.
    void storeTill()
    {
        prefs().saveMap(PreferencesKey::storeInfo, Json{{"id", "s1001"}, {"shopName", "青禾小馆(滨江店)"}});
        // Stores the clerk as the backend describes them, not a hand-written copy; the assertion
        // below catches a list without c1001.
        for (const CashierInfoEntity& c : runTask(order_api::getCashierAllList()))
            if (c.id == QStringLiteral("c1001"))
                prefs().saveMap(PreferencesKey::cashierInfo, c.toJson());
        ASSERT_TRUE(prefs().getMap(PreferencesKey::cashierInfo).has_value());
        prefs().saveMap(PreferencesKey::terminal, Json{{"id", "t-ui"}, {"name", "前台收银A"}, {"macId", "handover-ui-mac"}});
        // The 200 of prepared cash is part of the cash due: 37 from the sale, 100 from the top-up
        // and 200 make the 337.00 on the page.
        prefs().saveMap(PreferencesKey::cashConfig, Json{{"prepareAmount", 200}, {"decimalsDigits", 2}, {"currency", "￥"}});
        prefs().saveMap(PreferencesKey::shopQueueRulesConfig, Json{{"startNo", 1}});
    }
    // A counter order of {name, sku, price, number} lines, as the selling screen hands it over.
    static OrderEntity counterOrder(const QString& id, std::initializer_list<std::tuple<const char*, const char*, double, double>> lines)
    {
        OrderEntity o;
        o.id = id;
        // The id is the only varying part of the number, so orders need different ids to have
        // different numbers.
        o.orderNo = QStringLiteral("20260101080000") + id;
        o.status = QStringLiteral("init");
        o.shopId = QStringLiteral("s1001");
        o.merchantId = QStringLiteral("m8001");
        o.cashierId = QStringLiteral("c1001");
        o.shopSnap = OrderEntityShopSnap::fromJson(Json{{"id", "s1001"}, {"shopName", "青禾小馆(滨江店)"}});
        o.cashierSnap = OrderEntityCashierSnap::fromJson(Json{{"id", "c1001"}, {"name", "王晓明"}, {"code", "001"}});
        for (const auto& [name, sku, price, number] : lines) {
            GoodsCartEntity l;
            // Built from the SKU, so two lines of the same SKU in one order would share an id.
            l.id = QString::fromUtf8(sku) + QStringLiteral("-line");
            l.name = QString::fromUtf8(name);
            l.skuId = QString::fromUtf8(sku);
            l.productId = QString::fromUtf8(sku);
            // Only unit price and quantity are set here; no totals are filled in. For o1 that is
            // 28 + 9.5 = 37.50.
            l.originPrice = price;
            l.number = number;
            o.cartList.push_back(l);
        }
        return o;
    }
    // Settles the order at the checkout page with one step of that pay type.
    void checkout(const OrderEntity& order, const QString& payType, const QString& amount, bool wipeSmallChange = false)
    {
        // The order travels as JSON text in the route argument, so the checkout page works on its
        // own copy.
        nav->push(PaymentController::route, QString::fromStdString(order.toJson().dump()));
        // The controller can be destroyed when the page closes after settling. The QPointer then
        // turns null, and the wait below takes that as settled.
        QPointer<PaymentController> c = PaymentController::find();
        ASSERT_TRUE(c);
        // Run to its end first, because the pay type list is read right after.
        runTask(c->started());
        // Comes before the amount is entered, since it changes what is due: 37.50 becomes 37.00.
        if (wipeSmallChange)
            runTask(c->wipeZero(PaymentController::Wipe::jiao));
        bool tapped = false;
        // Selects the first tile of the wanted type and ignores further ones; the comma expression
        // sets the flag after the selection.
        for (const auto& t : c->state.payTypeList.get())
            if (!tapped && t.payType == payType)
                tapped = (c->selectPayType(t), true);
        ASSERT_TRUE(tapped) << payType.toStdString();
        c->amountField = amount;
        runTask(c->settle());
        ASSERT_TRUE(pump([&] { return !c || c->isSettled(); })) << toasts().toasts.join('|').toStdString();
        // The checkout returns to the cashier screen by itself, so /main must already lie beneath
        // it when this helper is called.
        ASSERT_TRUE(pump([&] { return nav->currentRoute() == "/main"; }));
        // Gives the next sale a later time, which makes the newest-first order on the shift page
        // definite.
        clock().advance(1000);
    }
    void seedShift()
    {
        // Cash: 37.50 less 0.50 wiped off, paid with 40 and 3 given back.
        checkout(counterOrder(QStringLiteral("o1"), {{"拿铁咖啡", "sku-latte", 28, 1}, {"芝士蛋糕", "sku-cake", 9.5, 1}}),
                 QStringLiteral("cash"), QStringLiteral("40"), true);
        // A wallet code scanned at the scan-code tile.
        payDialogs->codes = {QStringLiteral("134567890123456789")};
        // Two at 10 make 20, paid exactly. The wallet code has to be in the list before this call,
        // as settling asks for it.
        checkout(counterOrder(QStringLiteral("o2"), {{"柠檬茶", "sku-tea", 10, 2}}), QStringLiteral("scanCode"), QStringLiteral("20"));
        // A member's stored-value top-up of 100 in cash, stored as the top-up dialog stores it.
        const qint64 now = clock().nowMs();
        // The member is credited 120 but pays 100, and the shift counts the 100. It goes straight
        // into the table, so the expected uploads hold no event for it.
        ASSERT_GT(runTask(MemberChargeRecordSqlService().add(MemberChargeRecordEntity::fromJson(
                      {{"id", "mc1"}, {"orderNo", "CZ1"}, {"memberId", "m1001"}, {"memberSnap", {{"id", "m1001"}}}, {"amount", 120},
                       {"payAmount", 100}, {"remark", ""}, {"cashierId", "c1001"}, {"cashierSnap", {{"name", "王晓明"}}}, {"status", 1},
                       {"terminalId", "t-ui"}, {"terminalSnap", {{"id", "t-ui"}}}, {"createdAt", now}, {"updatedAt", now},
                       {"paymentList", {payment("cash", "s1001-cash", "现金", 100)}}}))),
                  0);
        // An online order nobody has handled yet.
        Json waiting = {{"id", "n1"}, {"orderNo", "W1"}, {"shopId", "s1001"}, {"shopSnap", Json::object()}, {"merchantId", "m1"},
                        {"cashierId", ""}, {"cashierSnap", Json::object()}, {"status", "unpaid"}, {"terminalId", ""},
                        {"terminalSnap", Json::object()}};
        // Unpaid and without a clerk, this order is what makes the hand-over ask a question first.
        // It adds nothing to the takings or to the order count of 2.
        ASSERT_EQ(runTask(NetOrderSqlService().add(OrderEntity::fromJson(waiting), 0)), NetOrderAdd::added);
        clock().advance(60'000);
        // The closed sales reach the backend before the shift ends.
        ASSERT_TRUE(pump([this] { return backend->get(QStringLiteral("uploads?event=orderEvent&route=closed")).size() == 2; }));
    }
    template <class D> D* topDialog() const
    {
        // Gives null both when nothing is open and when the top dialog is of another type, so it
        // can be polled inside pump until the expected one appears.
        const auto open = DialogHost::openDialogs();
        return open.isEmpty() ? nullptr : qobject_cast<D*>(open.last()->content());
    }
    static PreferenceUtils& prefs() { return PreferenceUtils::instance(); }
    Json uploadEvents()
    {
        Json out = Json::array();
        // Keeps the backend's order; an upload without an event adds a null, which makes a
        // comparison fail instead of hiding it.
        for (const Json& u : backend->get(QStringLiteral("uploads")))
            out.push_back(u.value("event", Json()));
        return out;
    }

    DevBackend* backend = nullptr;
    // Owned by the registry, as is payDialogs below; these members only point to them.
    Navigator* nav = nullptr;
    FakePayDialogs* payDialogs = nullptr;
    PrinterSink sink;
    // Declared last and therefore destroyed first, together with the pages parented to it, while
    // the sink still exists.
    QWidget window;
};

TEST_P(HandoverFlowTest, TheShiftIsHandedOverSignedOutAndFoundInTheHistory)
{
    signIn();
    storeTill();
    startServices();
    // The sales need the cashier screen as the current page, because each checkout waits to come
    // back to it.
    nav->resetTo("/main");
    seedShift();
    nav->push("/goods-sale-statistic");
    auto* page = qobject_cast<GoodsSaleStatisticPage*>(nav->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(pump([page] { return page->controller()->isLoaded(); }));
    const auto cards = page->figureCards();
    ASSERT_EQ(cards.size(), 4);
    // Takings are 37 + 20 + 100 = 157; cash due is 37 + 100 + 200 = 337, leaving out the wallet's
    // 20; the discount is the 0.50 wiped off.
    const std::vector<std::pair<QString, QString>> expected{{"总收款金额", "157.00"}, {"门店实收", "157.00"}, {"应有现金", "337.00"}, {"折扣金额", "0.50"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(cards[int(i)]->titleText(), expected[i].first);
        EXPECT_EQ(cards[int(i)]->amountText(), expected[i].second) << expected[i].first.toStdString();
        EXPECT_EQ(cards[int(i)]->unitText(), "元");
    }
    EXPECT_EQ(cards[2]->subtitleText(), "包含备用金(200.00)");
    EXPECT_EQ(page->saleTypeTiles(), (QStringList{"销售", "储值"}));
    EXPECT_EQ(page->payTypeTiles(), (QStringList{"微信支付", "现金支付"})); // newest sale first
    EXPECT_EQ(page->infoValue("终端名称:"), "前台收银A");
    EXPECT_EQ(page->infoValue("收银员:"), "王晓明");
    EXPECT_EQ(page->infoValue("备用金:"), "200.00");
    saveScreenshot(&window, shot("handover_page"));

    // The goods-sales report, printed.
    tap(page->reportButton());
    auto* report = topDialog<GoodsSaleStatisticDialog>();
    ASSERT_NE(report, nullptr);
    // One row for each SKU sold over both sales; the top-up is no goods sale and has no row.
    ASSERT_EQ(report->rows().size(), 3);
    EXPECT_EQ(report->totalLabel()->text(), "总计:57.00元"); // the wiped 0.50 is spread over the lines
    saveScreenshot(&window, shot("goods_sales_report"));
    // Each of the two sales printed its receipt first.
    ASSERT_TRUE(pump([this] { return sink.jobs().size() == 2; })) << "the sales' receipts did not reach the printer";
    // The base for the later counts: two receipts now, then the report, the hand-over receipt and
    // the reprint one after another.
    const size_t printed = sink.jobs().size();
    tap(report->printButton());
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());
    ASSERT_TRUE(pump([&] { return sink.jobs().size() == printed + 1; })) << "the report did not reach the printer";

    // The hand-over with 5 less than due.
    tap(page->handoverButton());
    auto* handover = topDialog<HandoverWorkDialog>();
    ASSERT_NE(handover, nullptr);
    // The money handed in starts at what the shift took for real, cash and wallet alike (37.00 in
    // cash, 20.00 by WeChat), written in the shop's decimals.
    EXPECT_EQ(handover->amountField()->text(), "157.00");
    EXPECT_EQ(handover->differenceLabel()->text(), "￥0.00");
    // Selecting the text first makes the typed digits replace 157.00 instead of joining it.
    handover->amountField()->selectAll();
    QTest::keyClicks(handover->amountField(), "152");
    // 152 handed in less 157 taken gives -5.00, and a shortage is shown in red.
    EXPECT_EQ(handover->differenceLabel()->text(), "￥-5.00");
    EXPECT_TRUE(handover->differenceLabel()->styleSheet().contains(cssColor(HandoverCards::red()))) << handover->differenceLabel()->styleSheet().toStdString();
    // The button is found by its object name, which is the reason itself; tapping it writes that
    // reason into the field.
    tap(handover->findChild<QPushButton*>("工作失误"));
    EXPECT_EQ(handover->reasonField()->toPlainText(), "工作失误");
    saveScreenshot(&window, shot("handover_dialog"));

    // "营业结束": the waiting online order is named first.
    tap(handover->endOfBusinessButton());
    PublicConfirmDialog* ask = nullptr;
    // Polled because the question does not have to be open as soon as the tap returns.
    ASSERT_TRUE(pump([&] { return (ask = topDialog<PublicConfirmDialog>()) != nullptr; }));
    // Both ways of ending the shift are locked while the question is open, so a second tap cannot
    // start another hand-over.
    EXPECT_FALSE(handover->endOfBusinessButton()->isEnabled());
    EXPECT_FALSE(handover->closeShiftButton()->isEnabled());
    saveScreenshot(&window, shot("handover_online_orders"));
    tap(ask->confirmButton());
    ASSERT_TRUE(pump([this] { return nav->currentRoute() == "/exit-data-sync"; })) << toasts().toasts.join('|').toStdString();
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());
    ASSERT_TRUE(pump([&] { return sink.jobs().size() == printed + 2; })) << "the receipt did not reach the printer";
    // Index printed + 1 is the fourth job, as two receipts and the report take indexes 0 to 2.
    EXPECT_GT(sink.jobs()[printed + 1].size(), 2000); // a raster picture of the receipt
    ASSERT_TRUE(pump([this] { return nav->currentRoute() == "/clerk/login"; })) << "still on " << nav->currentRoute().toStdString();
    // The exact list in order. seedShift waited for both closed sales to arrive, which is why they
    // stand ahead of the hand-over; the end of business adds the stop event after it.
    EXPECT_EQ(uploadEvents(), (Json{"orderEvent", "orderEvent", "handoverEvent", "stopWorkEvent"}));
    const Json sent = backend->get(QStringLiteral("uploads?event=handoverEvent"));
    ASSERT_EQ(sent.size(), 1u);
    const Json& record = sent[0]["content"];
    // The typed sum and the calculated takings are sent as separate figures, so the shortage of 5
    // can be worked out from the record.
    EXPECT_EQ(record["realCashAmount"], 152.0);
    EXPECT_EQ(record["receivedAmount"], 157.0);
    EXPECT_EQ(record["totalOrderNumber"], 2);
    // The wiped amount is negative in the record, although the shift page shows it as a discount
    // of 0.50.
    EXPECT_EQ(record["toZeroAmount"], -0.5);
    EXPECT_EQ(record["remark"], "工作失误");
    // Signing out empties the token, and the order serial stands at 1 again after two sales, the
    // same number as startNo in the stored queue rules.
    EXPECT_EQ(prefs().getString(PreferencesKey::token), "");
    EXPECT_EQ(prefs().getInteger(PreferencesKey::orderSerial), 1);
    saveScreenshot(&window, shot("handover_signed_out"));
    // The log says in words what went as it should, on information lines without a stack: the
    // drawer opened by the cash sale's receipt, the sign-in ended with the shift. Neither goes to
    // the backend's error log, which a failure of the same minutes does reach.
    const QStringList drawer = log_entries::with(QStringLiteral("cash drawer opened with the receipt of order "));
    // Exactly one line also shows that the wallet sale left the drawer shut.
    ASSERT_EQ(drawer.size(), 1) << "the cash sale's: " << log_entries::with(QStringLiteral("cash drawer")).join(u'|').toStdString();
    EXPECT_TRUE(drawer[0].contains(QStringLiteral(" on 前台打印机 by 王晓明"))) << drawer[0].toStdString();
    const QStringList ended = log_entries::with(QStringLiteral("the sign-in ended because the shift was handed over"));
    EXPECT_EQ(ended.size(), 1);
    for (const QString& e : drawer + ended)
        EXPECT_TRUE(log_entries::isInfo(e)) << e.toStdString();
    LoggerService::log(QStringLiteral("a failure of the same minutes"));
    // Uploads of the error log are held back by a debounce, so the wait covers that time and 5
    // seconds more.
    ASSERT_TRUE(pump([this] { return backend->get(QStringLiteral("http-calls?path=/netty/error-log/save")).size() > 0; },
                     LoggerService::uploadDebounceMs + 5000));
    // The bodies of all calls are joined, so the checks hold however the lines were split over
    // uploads. Finding the failure first shows that an upload took place, which gives the two
    // absences their meaning.
    QString uploaded;
    for (const Json& call : backend->get(QStringLiteral("http-calls?path=/netty/error-log/save")))
        uploaded += QString::fromStdString(call["body"].dump());
    EXPECT_TRUE(uploaded.contains(QStringLiteral("a failure of the same minutes")));
    EXPECT_FALSE(uploaded.contains(QStringLiteral("cash drawer"))) << uploaded.toStdString();
    EXPECT_FALSE(uploaded.contains(QStringLiteral("sign-in ended"))) << uploaded.toStdString();

    // Signed in again: the history lists the hand-over, its detail reprints it.
    signIn();
    // The sign-in page emptied the printer list, and the reprint needs a device. The connection
    // test is dropped again, leaving the count at printed + 2.
    addPrinter();
    nav->resetTo("/main");
    nav->push("/handover-record");
    auto* history = qobject_cast<HandoverRecordPage*>(nav->currentPage());
    ASSERT_NE(history, nullptr);
    // Waits for both the end of loading and the card, so the labels are not read from a
    // half-filled list.
    ASSERT_TRUE(pump([history] { return !history->isBusy() && history->cards().size() == 1; })) << toasts().toasts.join('|').toStdString();
    QWidget* card = history->cards()[0];
    EXPECT_EQ(card->findChild<QLabel*>("clerk")->text(), "收银员:王晓明");
    EXPECT_EQ(card->findChild<QLabel*>("takings")->text(), "￥157.00");
    EXPECT_EQ(history->countLabel()->text(), "1");
    EXPECT_EQ(history->sumLabel()->text(), "￥ 157.00");
    saveScreenshot(&window, shot("handover_history"));
    ASSERT_TRUE(tap(card));
    HandoverWorkInfoDialog* detail = nullptr;
    ASSERT_TRUE(pump([&] { return (detail = topDialog<HandoverWorkInfoDialog>()) != nullptr; }));
    // Worked out as on the hand-over dialog, 152 - 157, now read back from the saved record.
    EXPECT_EQ(detail->value("difference")->text(), "-5.00");
    EXPECT_EQ(detail->value("remark")->text(), "工作失误");
    EXPECT_EQ(detail->value("clerkName")->text(), "王晓明");
    EXPECT_EQ(detail->value("terminalLine")->text(), "终端：前台收银A");
    // The currency sign here is the narrow ¥, while the history's sums use the wide ￥; the
    // comparison tells the two apart.
    EXPECT_EQ(detail->value("toZeroAmount")->text(), "¥-0.50");
    saveScreenshot(&window, shot("handover_detail"));
    tap(detail->printButton());
    // The fifth document in the sink, counting from the first sale's receipt.
    ASSERT_TRUE(pump([&] { return sink.jobs().size() == printed + 3; })) << "the reprint did not reach the printer";
}

// Runs the whole test once per size. The generator names the runs "1920x1080" and "1366x768",
// using only letters and digits as GoogleTest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Screens, HandoverFlowTest, ::testing::Values(Screen{1920, 1080}, Screen{1366, 768}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });
