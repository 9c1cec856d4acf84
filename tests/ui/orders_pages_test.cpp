// The orders screens as a cashier uses them, on the real widgets against the stand-in backend's
// demo restaurant: a refund and a cancel from the orders page, online orders taken and refused,
// a back checkout, a pick-up check and an order-number search. What reaches the backend is read
// back from /__control/uploads; receipts reach a network printer on a free port.
#include "api/order_api.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/orders/back_checkout_dialog.h"
#include "components/orders/charge_order_info.h"
#include "components/orders/member_card_order_info.h"
#include "components/orders/net_order_info.h"
#include "components/orders/net_order_list_item_card.h"
#include "components/orders/order_info.h"
#include "components/orders/order_info_actions.h"
#include "components/orders/order_list_item_card.h"
#include "components/orders/order_pickup_check_dialog.h"
#include "components/orders/refund_order_panel.h"
#include "components/shared/dialog_host.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/refresh_list_view.h"
#include "components/shared/dialog_header_bar.h"
#include "components/tables/sub_order_info.h"
#include "components/tables/sub_order_list_dialog.h"
#include "components/tables/table_subscribe_info_dialog.h"
#include "controller/orders/order_table_hooks.h"
#include "controller/tables/table_controller.h"
#include "sql/service/table_subscribe_sql_service.h"
#include <QToolButton>
#include "sql/service/sub_order_sql_service.h"
#include "controller/cashier/main_controller.h"
#include "controller/orders/order_controller.h"
#include "model/device_info_entity.h"
#include "model/printer_device_info_entity.h"
#include "page/orders/net_order_page.h"
#include "page/orders/order_page.h"
#include "service/core/logger_service.h"
#include "service/printer/printer_service.h"
#include "service/printer/printer_startup.h"
#include "service/socket/socket_service.h"
#include "service/sync/sync_data_service.h"
#include "service/sync_fakes.h"
#include "sql/service/device_sql_service.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/service/member_card_charge_record_sql_service.h"
#include "sql/service/member_card_verify_record_sql_service.h"
#include "sql/service/member_charge_record_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "support/dev_backend.h"
#include "support/print_devices.h"
#include "support/test_env.h"
#include "ui/tap.h"
#include "ui/chosen_row.h"
#include "ui/screenshot.h"
#include "utils/cash_config_holder.h"
#include "utils/http/http_utils.h"
#include "utils/http/rsa_utils.h"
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
#include <QVBoxLayout>

namespace {

// Runs the orders screens with the real sync engine, socket, database and printing service; only
// the cashier hooks are a fake. SetUp signs in, stores the settings, starts the services in the
// order they depend on each other and returns when the socket is connected. A test puts orders in
// place, shows a page, taps through it with drive(), and then compares three sides: the uploads
// since a number noted beforehand, the local tables and the jobs in the printer sink. uploadSeq()
// therefore has to be taken before the action it measures.
class OrdersPagesTest : public TestEnv {
protected:
    // Database and navigator come first, then sign-in and preferences, then the engine, the
    // socket, the printer and last the order controller. Each step uses what an earlier one
    // stored.
    void SetUp() override
    {
        TestEnv::SetUp();
        backend = DevBackend::shared();
        // Without a backend the fixture skips here; TearDown still runs, which is why it checks
        // for a missing socket service.
        if (!backend)
            GTEST_SKIP() << "stand-in backend not available";
        // The backend is shared between tests, so its data and recorded uploads are set back
        // before anything is read from it.
        backend->reset();
        backend->useInSettings();
        MyThemeData::installFontSubstitutes();
        ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
        Registry::instance().put(std::make_shared<LoggerService>());
        SqlInit::init();
        std::vector<RouteEntry> routes;
        // The routes carry names only. The pages under test are made by showPage, so nothing has
        // to be built for them here.
        for (const char* r : {"/clerk/login", "/main", "/order/payment"})
            routes.push_back({QString::fromLatin1(r), nullptr, nullptr});
        Registry::instance().put(std::make_shared<Navigator>(std::move(routes)))->resetTo(QStringLiteral("/main"));
        // Stores the token before the socket and the engine are started.
        signIn();
        auto& prefs = PreferenceUtils::instance();
        prefs.saveMap(PreferencesKey::terminal, Json::parse(R"({"id":"t1","name":"一号收银台","macId":"orders-ui-mac","isAccept":1})"));
        // menuSnap is itself JSON text inside the map. It lists the order actions of this cashier,
        // among them the cancel, refund and backCheckout that the tests use.
        prefs.saveMap(PreferencesKey::cashierInfo,
                      Json{{"id", "c1001"},
                           {"code", "001"},
                           {"employeeSnap", {{"name", "王晓明"}, {"code", "001"}, {"telephone", "13800000000"}}},
                           {"menuSnap", R"({"Cashier":{"sales":{"order":["settle","cancel","refund","refundSub","backCheckout"]}}})"}});
        prefs.saveMap(PreferencesKey::storeInfo,
                      Json::parse(R"j({"id":"s1001","merchantId":"m8001","shopName":"青禾小馆(滨江店)","registerType":"restaurant"})j"));
        prefs.saveMap(PreferencesKey::cashConfig, Json::parse(R"({"currency":"￥","decimalsDigits":2,"autoLockScreen":0})"));
        // The shift began two hours ago. Orders dated 10 minutes back fall inside it, while the
        // record dated 3 hours back in TopUpAndCardUseSections falls before it.
        prefs.saveInteger(PreferencesKey::workStartTime, clock().nowMs() - 2 * 3600000);
        prefs.saveBool(false); // online orders wait for the cashier
        CashConfigHolder::set(2, QStringLiteral("￥"));

        Registry::instance().put(std::make_shared<MainController>());
        // The fake stands in for the cashier's side of the sync. With autoAccept off, pushed
        // online orders stay untaken until a test takes or refuses them.
        cashierHooks = std::make_shared<FakeCashier>();
        cashierHooks->autoAccept = false;
        cashierHooks->terminal = TerminalInfoEntity::fromJson(Json{{"id", "t1"}, {"isAccept", 1}});
        Registry::instance().put<CashierSyncHooks>(cashierHooks);
        auto engine = std::make_shared<SyncDataService>();
        engine->init();
        // Read back from the preferences saved above, so the engine and the screens know the same
        // cashier. The dereference needs that save to have happened.
        engine->cashierInfo = CashierInfoEntity::fromJson(*prefs.getMap(PreferencesKey::cashierInfo));
        Registry::instance().put(engine);
        auto socket = std::make_shared<SocketService>();
        Registry::instance().put(socket);
        // Started after the engine is registered, so that an event arriving right away finds it.
        socket->init();

        // A network printer on this machine whose port is the sink's, so receipts travel over a
        // real connection and end up in sink.jobs(). It is stored before the printing service
        // starts below.
        DeviceInfoEntity printer;
        printer.id = QStringLiteral("p1");
        printer.name = QStringLiteral("前台打印机");
        printer.subType = QStringLiteral("cash");
        printer.connectionType = QStringLiteral("network");
        printer.address = QStringLiteral("127.0.0.1");
        printer.port = sink.port();
        printer.status = 1;
        printer.shopId = QStringLiteral("s1001");
        printer.createdAt = 1;
        printer.config = PrinterDeviceInfoEntity().toJson();
        ASSERT_TRUE(runTask(DeviceSqlService().add(printer)));
        // The printing service as the till starts it: pushed and accepted online orders print
        // through the engine's print hooks.
        runTask(PrinterStartup::start());

        // Made last, when the database, the engine and the printing service are all in place;
        // settle() then lets its first work finish.
        Registry::instance().put(std::make_shared<OrderController>());
        clock().settle();
        window.resize(1920, 1080);
        // Gives the window the layout that showPage adds pages to; without it window.layout()
        // would be null there.
        auto* col = new QVBoxLayout(&window);
        col->setContentsMargins(0, 0, 0, 0);
        window.show();
        // Tests push online orders straight away, and a push needs a connected socket to arrive.
        ASSERT_TRUE(drive([] { return SocketService::to()->isConnected.get(); }));
    }

    // The socket is closed before the environment is taken down, so that no event comes in while
    // the services are disappearing. It is missing when SetUp was skipped.
    void TearDown() override
    {
        if (auto* s = SocketService::to())
            s->closeSocket();
        TestEnv::TearDown();
    }

    // Signs in through two requests. The first sends the account and yields a temporary token; the
    // second binds shop s1001 and yields the lasting one. The temporary token must be saved in
    // between, since the second request is given none of its own.
    void signIn()
    {
        const QString account = QStringLiteral("13800000000"), macId = QStringLiteral("orders-ui-mac");
        const QString pwd = Utils::md5(QStringLiteral("123456"));
        // The signature covers account, macId and password in that order, with the password
        // already hashed. The text is hashed once more and then encrypted with the backend's key,
        // so the same hashed password must be in the text and in the request.
        const QString sign = RsaUtils::encryptWithBackendKey(
            Utils::md5(QStringLiteral("account=%1&macId=%2&password=%3").arg(account, macId, pwd)).toLatin1());
        RequestArgs a;
        a.data = {{"account", toStd(account)}, {"password", toStd(pwd)}, {"macId", toStd(macId)}, {"sign", toStd(sign)}};
        const Json shops = runTask(HttpUtils::request(QStringLiteral("/netty/cashier/login/get-shop-list"), MethodType::post,
                                                      QStringLiteral("店员登陆"), a));
        PreferenceUtils::instance().saveString(PreferencesKey::temporaryToken, toQ(shops["token"].get<std::string>()));
        const Json token = runTask(HttpUtils::request(QStringLiteral("/netty/cashier/login/fill-shop-info/s1001"), MethodType::post,
                                                      QStringLiteral("token 绑定店铺")));
        PreferenceUtils::instance().saveString(PreferencesKey::token, toQ(token.get<std::string>()));
    }

    // Virtual time moves while the network and the printer answer in real time.
    bool drive(const std::function<bool()>& done, int realMs = 20000)
    {
        // Waits in real time for at most realMs and moves the virtual clock 100 ms on each round.
        // Delays on the virtual clock thus run out while sockets are served. How much virtual time
        // has passed afterwards depends on the number of rounds, so do not rely on it. The
        // condition is evaluated many times and must bear that.
        return QTest::qWaitFor(
            [&] {
                if (done())
                    return true;
                clock().advance(100);
                return done();
            },
            realMs);
    }

    // Checks only the dialog opened last; null stands both for no dialog and for one of another
    // type.
    template <class W> W* topDialog() const
    {
        const auto open = DialogHost::openDialogs();
        return open.isEmpty() ? nullptr : qobject_cast<W*>(open.last()->content());
    }

    // One of the stand-in's seeded orders, stored here as a paid order of this shift.
    OrderEntity seededOrder(const QString& id)
    {
        std::optional<OrderEntity> o = runTask(order_api::getOrderIInfoById(id));
        EXPECT_TRUE(o) << id.toStdString();
        // The check above is an EXPECT because an ASSERT cannot be used in a function that returns
        // a value; an empty order is handed back instead and the test is already marked as failed.
        if (!o)
            return {};
        // Ten minutes ago, well inside the shift that began two hours ago; the seed's own times
        // might not be.
        const qint64 t = clock().nowMs() - 600000;
        o->updatedAt = t;
        // Only an order that has been paid gets a new payment time, so an open one such as or0006
        // stays unpaid.
        if (o->paidTime)
            o->paidTime = t;
        EXPECT_TRUE(runTask(OrderSqlService().add(*o)));
        return *o;
    }

    // The uploads the backend took, "type/route" in the order they came, each with its count.
    QStringList uploads(const QString& since = QString())
    {
        // since is a ready query such as "?since=41", or empty for all uploads. An entry reads
        // "orderEvent/refund x1", so one comparison covers the kinds, their order and their
        // counts.
        QStringList out;
        for (const Json& u : backend->get(QStringLiteral("uploads") + since))
            out << QStringLiteral("%1/%2 x%3")
                       .arg(toQ(u["type"].get<std::string>()), toQ(u["route"].get<std::string>()))
                       .arg(u["count"].get<int>());
        return out;
    }
    // The backend's running number. Noted before an action and passed on as "?since=", it leaves
    // out everything uploaded earlier, including what the preparation of the test sent.
    int uploadSeq()
    {
        const Json state = backend->get(QStringLiteral("state"));
        return state["seq"].get<int>();
    }
    // Every upload was applied by the backend (none refused by its checks).
    QStringList refusedUploads()
    {
        // Goes through the incoming events of four names and collects those with an error text. A
        // missing or non-text effectError counts as accepted, and events of other names are not
        // looked at.
        QStringList out;
        for (const char* e : {"orderEvent", "subOrderEvent", "eventAcceptOrder", "backCheckoutEvent"})
            for (const Json& ev : backend->get(QStringLiteral("socket-events?dir=in&event=") + QLatin1String(e)))
                if (ev.contains("effectError") && ev["effectError"].is_string())
                    out << toQ(ev["effectError"].get<std::string>());
        return out;
    }
    // True as well when nothing has been queued yet, so waits combine it with a sign that the
    // action itself is done, such as a changed status or a closed dialog.
    bool allSent() { return SyncDataService::to()->unsentCount() == 0; }

    // The window owns the page and its layout sizes it. A test that shows a second page hides the
    // first, or both would share the window.
    template <class Page> Page* showPage()
    {
        auto* page = new Page(&window);
        window.layout()->addWidget(page);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }

    // A row of a list by the id of its order.
    template <class Card> Card* rowOf(RefreshListView* list, const QString& id)
    {
        // Rows of another class are passed over. Null means the order is not listed at the moment;
        // callers look the row up again for each use, because a refreshed list may have replaced
        // it.
        for (int i = 0; i < list->rowCount(); ++i)
            if (auto* c = qobject_cast<Card*>(list->row(i)); c && c->order().id == id)
                return c;
        return nullptr;
    }

    // A mini-app order pushed to the till; its id.
    QString pushOnlineOrder(Json body)
    {
        // The backend chooses the id and the terminal. The terminal is remembered by id, as an
        // empty text if there is none, so that a later check can compare the refused order with
        // it.
        const Json r = backend->post(QStringLiteral("online-order"), body);
        const QString id = toQ(r["payload"]["content"]["id"].get<std::string>());
        pushedTerminal[id] = toQ(r["payload"]["content"].value("terminalId", std::string()));
        return id;
    }

    // Not owned: one backend serves all tests of this kind, and SetUp resets it.
    DevBackend* backend = nullptr;
    QHash<QString, QString> pushedTerminal; // each pushed order's terminal, as the backend gave it
    // Shared with the registry. Its settings are made before it is registered.
    std::shared_ptr<FakeCashier> cashierHooks;
    // Takes the receipts. Its jobs add up during a test, so tests note the number before an action
    // and wait for more.
    PrinterSink sink;
    // Declared last and so destroyed first, together with the pages it owns.
    QWidget window;
};

} // namespace

// A paid and an open order show the two ways out: the paid one is refunded in part, with its
// effects on sell-out count, receipt and stored order, and the open one is cancelled, which sends
// a single upload and no refund.
TEST_F(OrdersPagesTest, PartialRefundAndCancelFromTheOrdersPage)
{
    // Both orders are stored before the page is made, so its first load already lists them.
    const OrderEntity sold = seededOrder(QStringLiteral("or0005"));
    const OrderEntity open = seededOrder(QStringLiteral("or0006"));
    auto* page = showPage<OrderPage>();
    ASSERT_TRUE(drive([&] { return page->orderList()->rowCount() == 2; }));
    saveScreenshot(&window, "orders_page");

    ASSERT_TRUE(tap(rowOf<OrderListItemCard>(page->orderList(), sold.id)));
    ASSERT_TRUE(drive([&] { return page->detail()->findChild<OrderInfo*>() != nullptr; }));
    auto* info = page->detail()->findChild<OrderInfo*>();
    EXPECT_TRUE(info->texts().contains(QStringLiteral("订单号：") + sold.orderNo));
    // The chosen order's row stands out of the white list; the other row does not.
    EXPECT_EQ(greyUnderRows(page->orderList()), 255);
    EXPECT_GE(rowContrast(page->orderList(), rowOf<OrderListItemCard>(page->orderList(), sold.id)), 12);
    // The unchosen row must not differ from the white under it at all; together with the line
    // above this shows that the shading belongs to the choice.
    EXPECT_EQ(rowContrast(page->orderList(), rowOf<OrderListItemCard>(page->orderList(), open.id)), 0);
    saveScreenshot(&window, "order_detail");

    // Asking the backend turns the event loop: the panel is looked up again after it.
    const int before = uploadSeq();
    info = page->detail()->findChild<OrderInfo*>();
    ASSERT_NE(info, nullptr);
    auto* actions = info->findChild<OrderInfoActions*>();
    ASSERT_NE(actions, nullptr);
    // A paid order offers reprints and a refund but no "撤单"; the open order further down is the
    // one that is cancelled.
    EXPECT_EQ(OrderInfoActions::buttonsFor(sold), (QStringList{"重打收银", "重打出品", "退单"}));
    QPushButton* refundButton = actions->button(QStringLiteral("退单"));
    ASSERT_NE(refundButton, nullptr);
    tap(refundButton);
    ASSERT_TRUE(drive([&] { return topDialog<RefundOrderPanel>() != nullptr; }));
    auto* refund = topDialog<RefundOrderPanel>();
    // One step up from nothing on the first line, so the quantity field reads "1".
    ASSERT_TRUE(tap(refund->plusButton(0)));
    // Each preset adds to the reason, and the second is joined to the first with "、" instead of
    // replacing it.
    tap(refund->presetButton(QStringLiteral("顾客取消")));
    tap(refund->presetButton(QStringLiteral("支付错误")));
    EXPECT_EQ(refund->reasonField()->toPlainText(), "顾客取消、支付错误");
    EXPECT_EQ(refund->quantityField(0)->text(), "1");
    // Refunds carry a negative sign: a line of 38 would give -38. The same signed value is
    // expected in the dialog and later in the stored order.
    const double share = -sold.cartList[0].totalPrice;
    EXPECT_EQ(refund->refundAmountText(), QStringLiteral("￥") + Utils::formatMoneyBySystem(share));
    saveScreenshot(&window, "refund_dialog");
    // The refunded dish has a sell-out limit of 5 left: the refund gives one back.
    const GoodsCartEntity& dish = sold.cartList[0];
    // A sell-out limit on the refunded dish, matched by its sku and product ids, with 5 pieces
    // left.
    GoodsInfoSkuList limited;
    limited.id = dish.skuId;
    limited.productId = dish.productId;
    limited.barCode = QStringLiteral("6900000000001");
    limited.salePrice = dish.salePrice;
    limited.pauseNumber = 5;
    ASSERT_TRUE(runTask(GoodsSkuSqlService().batchAddByMap({limited})));
    // Loads the new limit into the controller's map before the refund is confirmed, so that the
    // map has a 5 to count up from.
    runTask(MainController::find()->getCheckGoodsList());
    const int jobsBefore = int(sink.jobs().size());
    tap(refund->confirmButton());
    // A closed dialog alone is not enough, since uploads may still be waiting; both have to hold
    // before the uploads are read.
    ASSERT_TRUE(drive([&] { return DialogHost::openDialogs().isEmpty() && allSent(); }));
    // The sell-out count goes up first, then the refund and the refunded order.
    EXPECT_EQ(uploads(QStringLiteral("?since=%1").arg(before)),
              (QStringList{"productPause/add x1", "orderEvent/refund x1", "orderEvent/patch x1"}));
    // 5 left and one given back make 6. The table is asked by sku and the map below by product, so
    // both copies of the count are checked.
    EXPECT_EQ(runTask(GoodsSkuSqlService().getInfoById(dish.skuId))->pauseNumber, 6);
    EXPECT_EQ(MainController::find()->state.checkGoodsMap.get().value(dish.productId), 6);
    EXPECT_TRUE(refusedUploads().isEmpty()) << refusedUploads().join(';').toStdString();
    // The count is compared with the one noted before, and awaited, because the printer receives
    // the job after the dialog has closed.
    ASSERT_TRUE(drive([&] { return int(sink.jobs().size()) > jobsBefore; })) << "the refund receipt reaches the printer";
    const auto stored = runTask(OrderSqlService().getInfoById(sold.id));
    EXPECT_EQ(stored->refundAmount, share);
    // The panel is rebuilt from the changed order; a refund amount other than 0 in the controller
    // shows that the new version has arrived.
    ASSERT_TRUE(drive([&] { return page->detail()->findChild<OrderInfo*>() && OrderController::find()->state.orderInfo.get().refundAmount != 0; }));
    saveScreenshot(&window, "order_detail_refunded");

    // Cancelling the open table order.
    const int beforeCancel = uploadSeq();
    ASSERT_TRUE(tap(rowOf<OrderListItemCard>(page->orderList(), open.id)));
    // The panel of the refunded order may still be there after the tap, so its order's id is
    // compared before its buttons are used.
    ASSERT_TRUE(drive([&] { return page->detail()->findChild<OrderInfo*>() && page->detail()->findChild<OrderInfo*>()->order().id == open.id; }));
    tap(page->detail()->findChild<OrderInfoActions*>()->button(QStringLiteral("撤单")));
    ASSERT_TRUE(drive([&] { return topDialog<PublicConfirmDialog>() != nullptr; }));
    tap(topDialog<PublicConfirmDialog>()->confirmButton());
    ASSERT_TRUE(drive([&] { return OrderController::find()->state.orderInfo.get().status == QLatin1String("cancelled") && allSent(); }));
    // An order that was never paid has nothing to give back, so the cancellation is the only
    // upload.
    EXPECT_EQ(uploads(QStringLiteral("?since=%1").arg(beforeCancel)), QStringList{"orderEvent/cancelled x1"});
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("info: 取消订单成功")));
}

// An order paid two ways goes back whole: the dialog says why, its steppers are greyed and
// drawn as a minus and a plus (not a bare dot), and the quantities stand at the full amounts.
TEST_F(OrdersPagesTest, ATwoWayPaidOrderSaysWhyItsRefundIsWhole)
{
    // Fetched directly and not through seededOrder, because the payments have to be changed before
    // the order is stored.
    std::optional<OrderEntity> o = runTask(order_api::getOrderIInfoById(QStringLiteral("or0005")));
    ASSERT_TRUE(o);
    // The split below assumes a single payment to take the 10 from.
    ASSERT_EQ(o->paymentList.size(), 1u);
    // A copy of the existing payment, so the fields that are not set here stay filled in. It gets
    // an id of its own to be a second payment.
    OrderEntityPaymentList wechat = o->paymentList.front();
    wechat.id = QStringLiteral("pay-wechat");
    wechat.payType = QStringLiteral("wechatPay");
    wechat.payName = QStringLiteral("微信支付");
    wechat.amount = Num(10.0);
    wechat.received = Num(10.0);
    wechat.changeFee = Num(0.0);
    // The 10 is taken off the first payment, so the order's total is unchanged: a payment of 58
    // would become 48 and 10. The copy was made before this line, so it does not inherit the
    // reduced amount.
    o->paymentList.front().amount = Num(Money::sub(o->paymentList.front().amount.value_or(Num()).toDouble(), 10));
    o->paymentList.push_back(wechat);
    // The same shift into the current shift as in seededOrder; without it the order might not be
    // listed.
    const qint64 t = clock().nowMs() - 600000;
    o->updatedAt = t;
    o->paidTime = t;
    ASSERT_TRUE(runTask(OrderSqlService().add(*o)));
    auto* page = showPage<OrderPage>();
    ASSERT_TRUE(drive([&] { return rowOf<OrderListItemCard>(page->orderList(), o->id) != nullptr; }));
    ASSERT_TRUE(tap(rowOf<OrderListItemCard>(page->orderList(), o->id)));
    ASSERT_TRUE(drive([&] { return page->detail()->findChild<OrderInfoActions*>() != nullptr; }));
    ASSERT_TRUE(tap(page->detail()->findChild<OrderInfoActions*>()->button(QStringLiteral("退单"))));
    ASSERT_TRUE(drive([&] { return topDialog<RefundOrderPanel>() != nullptr; }));
    auto* refund = topDialog<RefundOrderPanel>();
    QCoreApplication::processEvents();
    auto* why = refund->findChild<QLabel*>(QStringLiteral("refundWholeReason"));
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->isVisible());
    EXPECT_EQ(why->text(), QStringLiteral("订单由2笔支付完成，只能整单全退，退货数量不可修改"));
    for (int line = 0; line < int(o->cartList.size()); ++line) {
        // Every line already stands at the number sold, which is what a whole refund means, and
        // the field cannot be edited.
        EXPECT_EQ(refund->quantityField(line)->text(), Utils::endInteger(o->cartList[size_t(line)].number, 3));
        EXPECT_TRUE(refund->quantityField(line)->isReadOnly());
        EXPECT_FALSE(tappable(refund->plusButton(line))) << "a stepper that cannot step is greyed";
        EXPECT_FALSE(tappable(refund->minusButton(line)));
        // Drawn so: both glyphs as pale as a rule (a live plus is blue, a live minus dark grey),
        // the fixed quantity on grey.
        for (QWidget* stepper : std::initializer_list<QWidget*>{refund->plusButton(line), refund->minusButton(line)}) {
            // The picture is taken from the window at the button's place, so it holds what the
            // cashier sees, background included.
            const QImage shown = window.grab(QRect(stepper->mapTo(&window, QPoint()), stepper->size())).toImage();
            // Starts at white and sinks to the darkest pixel found. An empty button would stay at
            // 255 and fail the upper bound of 250; a live dark glyph would fall below the
            // divider's grey less 10 and fail the lower one. Only a pale but visible glyph passes
            // both.
            int darkest = 255;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    darkest = std::min(darkest, qGray(shown.pixel(x, y)));
            EXPECT_GE(darkest, qGray(MyThemeData::lightThemeData().divider.rgb()) - 10) << "line " << line << ": drawn live";
            EXPECT_LT(darkest, 250) << "line " << line << ": its glyph is drawn";
        }
        QWidget* quantity = refund->quantityField(line);
        // Sampled an eighth in from the left at mid height, a spot that shows the field's ground;
        // plain white there would mean it looks editable.
        const QImage field = window.grab(QRect(quantity->mapTo(&window, QPoint()), quantity->size())).toImage();
        EXPECT_NE(field.pixel(field.width() / 8, field.height() / 2), QColor(Qt::white).rgb()) << "the fixed quantity is on grey";
    }
    // The plus glyph: its cross is drawn (transparent inside the disc), not swallowed by the disc.
    const QImage plus = refund->plusButton(0)->icon().pixmap(QSize(48, 48)).toImage();
    ASSERT_FALSE(plus.isNull());
    // Taken from the image's own size and not from the 48 asked for, so a screen with a higher
    // pixel ratio still gives the middle.
    const QPoint mid(plus.width() / 2, plus.height() / 2);
    EXPECT_EQ(qAlpha(plus.pixel(mid)), 0) << "the cross is cut out of the disc";
    // A quarter of the size away in both directions: in a 48-pixel image this is (36, 36), about
    // 17 pixels from the centre. That is between the arms of the cross but still inside the disc.
    EXPECT_GT(qAlpha(plus.pixel(mid.x() + plus.width() / 4, mid.y() + plus.height() / 4)), 200) << "the disc around it is drawn";
    saveScreenshot(&window, "refund_dialog_whole_only");
}

// Three pushed orders take the two paths: one is accepted, and two are refused, a plain order and
// a table's batch. The uploads are compared for each path, and at the end the backend's own copy
// of the refused order is read.
TEST_F(OrdersPagesTest, OnlineOrdersTakenAndRefused)
{
    auto* page = showPage<NetOrderPage>();
    // One to be collected, one to be delivered to a member, and one for a table. The table makes
    // the last one a batch of a table order, whose refusal is uploaded as subOrderEvent.
    const QString taken = pushOnlineOrder(Json{{"lines", Json::array({Json::array({"rs261", 2})})}, {"claimNo", "0012"}, {"sendType", "takeself"}});
    const QString refused = pushOnlineOrder(Json{{"lines", Json::array({Json::array({"rs211", 1})})}, {"sendType", "takeaway"}, {"memberId", "mb5001"}});
    const QString batch = pushOnlineOrder(Json{{"tableId", "rt03"}, {"lines", Json::array({Json::array({"rs181", 2})})}});
    // The page was shown before the orders were pushed, so the rows come from the socket and not
    // from a first load.
    ASSERT_TRUE(drive([&] { return page->list()->rowCount() == 3; })) << page->list()->rowCount();
    EXPECT_EQ(rowOf<NetOrderListItemCard>(page->list(), taken)->stateText(), "未接单");
    saveScreenshot(&window, "net_orders_page");

    // Taken by hand.
    int before = uploadSeq();
    ASSERT_TRUE(tap(rowOf<NetOrderListItemCard>(page->list(), taken)));
    ASSERT_TRUE(drive([&] { return page->detail()->findChild<NetOrderInfo*>() != nullptr; }));
    auto* info = page->detail()->findChild<NetOrderInfo*>();
    EXPECT_EQ(NetOrderInfo::buttonsFor(info->order()), (QStringList{"退单", "打印订单", "接单"}));
    // Who ordered it: the customer's name and telephone, as the backend sends them.
    EXPECT_TRUE(info->texts().contains(QStringLiteral("姓名：小程序顾客"))) << info->texts().join('|').toStdString();
    EXPECT_TRUE(info->texts().contains(QStringLiteral("电话：13600000099")));
    EXPECT_EQ(greyUnderRows(page->list()), 255);
    EXPECT_GE(rowContrast(page->list(), rowOf<NetOrderListItemCard>(page->list(), taken)), 12) << "the chosen order stands out";
    EXPECT_EQ(rowContrast(page->list(), rowOf<NetOrderListItemCard>(page->list(), refused)), 0);
    saveScreenshot(&window, "net_order_detail");
    // Noted before the order is taken, so the wait below sees the receipt of this order.
    const int jobs = int(sink.jobs().size());
    tap(info->button(QStringLiteral("接单")));
    // isHandle turns 1 for a taken order; the refusals below wait for -1.
    ASSERT_TRUE(drive([&] { return OrderController::find()->state.netOrderInfo.get().isHandle == 1 && allSent(); }));
    EXPECT_EQ(uploads(QStringLiteral("?since=%1").arg(before)), QStringList{"eventAcceptOrder/patch x1"});
    ASSERT_TRUE(drive([&] { return int(sink.jobs().size()) > jobs; })) << "its receipt is printed";
    EXPECT_TRUE(runTask(OrderSqlService().getInfoById(taken))) << "stored as a local order";
    // The list may be between two versions, so the row is looked up and checked for null before
    // its text is read.
    ASSERT_TRUE(drive([&] { return rowOf<NetOrderListItemCard>(page->list(), taken) &&
                                   rowOf<NetOrderListItemCard>(page->list(), taken)->stateText() == QStringLiteral("已接单"); }));

    // Refused: the refund first, then the cancelled order, then the acceptance record.
    for (const QString& id : {refused, batch}) {
        // Noted anew for each order, so that the uploads of the order before are not counted
        // again.
        before = uploadSeq();
        ASSERT_TRUE(tap(rowOf<NetOrderListItemCard>(page->list(), id)));
        ASSERT_TRUE(drive([&] {
            auto* i = page->detail()->findChild<NetOrderInfo*>();
            // The panel of the order chosen before may still be shown; pressing its button would
            // act on the wrong order.
            return i && i->order().id == id;
        }));
        // A take-away shows where it goes too; a table's batch names no customer.
        const QStringList shown = page->detail()->findChild<NetOrderInfo*>()->texts();
        // Compared with the expected yes or no, so the line demands the address for the take-away
        // and its absence for the batch.
        EXPECT_EQ(shown.contains(QStringLiteral("地址：江南大道1088号3幢1201室")), id == refused) << shown.join('|').toStdString();
        EXPECT_EQ(shown.contains(QStringLiteral("姓名：小程序顾客")), id == refused);
        if (id == refused)
            saveScreenshot(&window, "net_order_detail_takeaway");
        tap(page->detail()->findChild<NetOrderInfo*>()->button(QStringLiteral("退单")));
        ASSERT_TRUE(drive([&] { return topDialog<PublicConfirmDialog>() != nullptr; }));
        tap(topDialog<PublicConfirmDialog>()->confirmButton());
        ASSERT_TRUE(drive([&] { return OrderController::find()->state.netOrderInfo.get().isHandle == -1 && allSent(); }));
        // The two refusals follow the same sequence and differ only in the event's name.
        const QString kind = id == batch ? QStringLiteral("subOrderEvent") : QStringLiteral("orderEvent");
        EXPECT_EQ(uploads(QStringLiteral("?since=%1").arg(before)),
                  (QStringList{kind + "/refund x1", kind + "/patch x1", "eventAcceptOrder/patch x1"}));
    }
    // One acceptance record for each order, in the order they were handled: index 0 is the taken
    // one, 1 the refused one, 2 the batch. The contents are compared as a whole, so an extra field
    // would fail.
    const Json last = backend->get(QStringLiteral("uploads?type=eventAcceptOrder"));
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[1]["content"], (Json{{"id", refused.toStdString()}, {"type", "subOrder"}})) << "a refusal ends so, a plain order's too";
    EXPECT_EQ(last[2]["content"], (Json{{"id", batch.toStdString()}, {"type", "subOrder"}})) << "the batch and its kind, nothing more";
    // The refused order keeps the terminal the backend gave it in its patch (the refund order is
    // this till's), and the backend holds it refused, not accepted.
    const std::string theirs = pushedTerminal.value(refused).toStdString();
    // Guards the comparison that follows: with an empty id, or with this till's own t1, keeping
    // and overwriting the terminal would look the same.
    ASSERT_FALSE(theirs.empty());
    ASSERT_NE(theirs, "t1");
    const Json refund = backend->get(QStringLiteral("uploads?type=orderEvent&route=refund"));
    // Just one, because the batch's refund went out as subOrderEvent.
    ASSERT_EQ(refund.size(), 1u);
    EXPECT_EQ(refund[0]["content"]["terminalId"], "t1");
    const Json patch = backend->get(QStringLiteral("uploads?type=orderEvent&route=patch"));
    ASSERT_EQ(patch.size(), 1u);
    EXPECT_EQ(patch[0]["content"]["id"], refused.toStdString());
    EXPECT_EQ(patch[0]["content"]["terminalId"], theirs);
    // The checks sit inside a search loop and would silently not run if the order were missing;
    // this flag makes that case fail.
    bool held = false;
    for (const Json& o : backend->get(QStringLiteral("data/s1001/orders")))
        if (o["id"] == refused.toStdString()) {
            held = true;
            EXPECT_EQ(o["status"], "cancelled");
            EXPECT_EQ(o["isAccepted"], 0) << "a refused order is not held as accepted";
            EXPECT_EQ(o["terminalId"], theirs);
        }
    EXPECT_TRUE(held);
    EXPECT_TRUE(refusedUploads().isEmpty()) << refusedUploads().join(';').toStdString();
    saveScreenshot(&window, "net_orders_after");
}

// Three errands from one page: a paid order is reopened through back checkout, an online order is
// taken and then collected by its code, and an old order is found by its full number without being
// stored.
TEST_F(OrdersPagesTest, BackCheckoutPickupAndSearch)
{
    const OrderEntity sold = seededOrder(QStringLiteral("or0005"));
    auto* page = showPage<OrderPage>();
    ASSERT_TRUE(drive([&] { return page->orderList()->rowCount() == 1; }));

    // Back checkout from the drawer's dialog.
    int before = uploadSeq();
    // The dialog is asked for directly after the call, without drive(), so it has to be open when
    // the function returns. Its list is filled later and is awaited.
    backCheckoutDialog(&window);
    auto* dialog = topDialog<BackCheckoutDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(drive([&] { return dialog->list()->rowCount() == 1; }));
    EXPECT_EQ(greyUnderRows(dialog->list()), 255) << "white under the rows, as the tap feedback's grey needs";
    saveScreenshot(&window, "back_checkout_dialog");
    ASSERT_TRUE(tap(dialog->list()->row(0)));
    ASSERT_TRUE(drive([&] { return topDialog<PublicConfirmDialog>() != nullptr; }));
    tap(topDialog<PublicConfirmDialog>()->confirmButton());
    // "poster" is the status of an order that has been put on hold again, as the message below
    // says. It is read from the table, so the change is known to be stored and not only shown.
    ASSERT_TRUE(drive([&] { return DialogHost::openDialogs().isEmpty() && allSent() &&
                                   runTask(OrderSqlService().getInfoById(sold.id))->status == QLatin1String("poster"); }));
    EXPECT_EQ(uploads(QStringLiteral("?since=%1").arg(before)), (QStringList{"backCheckoutEvent/patch x1", "orderEvent/patch x1"}));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("success: 反结算成功，订单被挂起")));

    // A pick-up: the online order is taken first, then collected with its code "0012".
    const QString id = pushOnlineOrder(Json{{"lines", Json::array({Json::array({"rs261", 1})})}, {"claimNo", "0012"}});
    ASSERT_TRUE(drive([&] { return !OrderController::find()->state.netOrderList.get().empty(); }));
    // Taken through the controller and not by tapping, since the online orders page is not open in
    // this test.
    runTask(OrderController::find()->acceptNetOrder(OrderController::find()->state.netOrderList.get().front()));
    // The acceptance must be uploaded before the next number is noted; otherwise it would appear
    // among the uploads of the pick-up.
    ASSERT_TRUE(drive([&] { return allSent(); }));
    before = uploadSeq();
    tap(page->pickupButton());
    ASSERT_TRUE(drive([&] { return topDialog<OrderPickupCheckDialog>() != nullptr; }));
    auto* pickup = topDialog<OrderPickupCheckDialog>();
    // The keys go straight to the dialog, five of them for a code of four.
    for (const char* key : {"0", "0", "1", "2", "3"})
        pickup->onKey(QLatin1String(key));
    EXPECT_EQ(pickup->code(), "0012") << "a code may begin with zeros; a fifth digit is not taken";
    saveScreenshot(&window, "pickup_code");
    pickup->onKey(QStringLiteral("enter"));
    // One match, because only one order with this code has been pushed and taken.
    ASSERT_TRUE(drive([&] { return pickup->found.get().size() == 1; }));
    ASSERT_TRUE(tap(pickup->findChild<QWidget*>(QStringLiteral("pickupRow"))));
    // The choice is known at once, while the row is drawn later. While old and new rows are both
    // there, a lookup by name could return the outgoing one, so the next line waits until one is
    // left.
    ASSERT_EQ(pickup->chosen.get().id, pickup->found.get().front().id);
    ASSERT_TRUE(drive([&] { return pickup->findChildren<QWidget*>(QStringLiteral("pickupRow")).size() == 1; })) << "drawn again as chosen";
    {
        // The chosen row stands out of the white list under it.
        QWidget* row = pickup->findChild<QWidget*>(QStringLiteral("pickupRow"));
        const QImage shot = pickup->grab().toImage();
        // Both samples are 12 pixels in from the row's left edge: one at half its height, on the
        // fill, and one the scaled 60 below it, on the bare list.
        const int fill = qGray(shot.pixel(row->mapTo(pickup, QPoint(12, row->height() / 2))));
        const int under = qGray(shot.pixel(row->mapTo(pickup, QPoint(12, row->height() + Scale::wi(60)))));
        EXPECT_EQ(under, 255);
        // The fill has to be at least 12 grey levels darker than the white, the same margin
        // rowContrast is held to elsewhere.
        EXPECT_GE(under - fill, 12);
    }
    saveScreenshot(&window, "pickup_found");
    tap(pickup->confirmButton());
    ASSERT_TRUE(drive([&] { return DialogHost::openDialogs().isEmpty() && allSent(); }));
    // A pick-up changes nothing but the claim, so this is its one upload.
    EXPECT_EQ(uploads(QStringLiteral("?since=%1").arg(before)), QStringList{"orderEvent/claim x1"});
    EXPECT_EQ(runTask(OrderSqlService().getInfoById(id))->claimStatus, 1);
    EXPECT_TRUE(refusedUploads().isEmpty()) << refusedUploads().join(';').toStdString();

    // The order-number search on the history tab: a number of the backend's own history.
    std::optional<OrderEntity> history = runTask(order_api::getOrderIInfoById(QStringLiteral("or0002")));
    ASSERT_TRUE(history);
    // The full length matters for the next step: the first 16 of 21 characters are a number cut
    // short.
    ASSERT_EQ(history->orderNo.size(), 21);
    page->chooseOrderTab(1);
    // An incomplete number is refused with a message, read straight after the tap; then the whole
    // number is searched.
    page->searchField()->setText(history->orderNo.left(16));
    tap(page->searchButton());
    EXPECT_EQ(toasts().toasts.back(), "info: 请输入完整订单号");
    page->searchField()->setText(history->orderNo);
    tap(page->searchButton());
    ASSERT_TRUE(drive([&] { return OrderController::find()->state.orderInfo.get().id == QLatin1String("or0002"); }));
    EXPECT_FALSE(runTask(OrderSqlService().getInfoById(QStringLiteral("or0002")))) << "a fetched order is never stored";
    ASSERT_TRUE(drive([&] { return page->detail()->findChild<OrderInfo*>() != nullptr; }));
    saveScreenshot(&window, "order_search_history");
}

// The stored-value and card-use sections list this shift's records from the local tables; a
// tapped record opens its panel beside the list, and another section closes it.
TEST_F(OrdersPagesTest, TopUpAndCardUseSections)
{
    // Ten minutes ago, within the shift, for every record that should be listed.
    const qint64 t = clock().nowMs() - 600000;
    // Builds a top-up from what was paid and what was credited; the order number is "CZ" and the
    // id, so w1 becomes CZw1. The same shape is stored in the table for balances and in the one
    // for cards.
    auto topUp = [t](const char* id, const char* name, double paid, double credited) {
        return MemberChargeRecordEntity::fromJson(
            Json{{"id", id}, {"orderNo", std::string("CZ") + id}, {"memberId", "mb5001"}, {"remark", ""}, {"cashierId", "c1001"}, {"terminalId", "t1"},
                 {"updatedAt", t}, {"memberSnap", {{"name", name}, {"telephone", "13900000001"}}}, {"payAmount", paid},
                 {"amount", credited}, {"status", 1}, {"cashierSnap", {{"code", "001"}}}, {"terminalSnap", {{"name", "一号收银台"}}}, {"createdAt", t},
                 {"paymentList", {{{"payName", "现金支付"}, {"amount", paid}}}}});
    };
    ASSERT_TRUE(MemberChargeRecordSqlService().upsertIn(topUp("w1", "陈思远", 100, 110)));
    ASSERT_TRUE(MemberCardChargeRecordSqlService().upsertIn(topUp("k1", "林小雨", 300, 350)));
    MemberChargeRecordEntity earlier = topUp("old", "上一班", 50, 50); // before this shift: not listed
    // Only createdAt is moved to 3 hours ago, an hour before the shift began. updatedAt stays
    // recent, so the record is left out by when it was made and not by when it was changed.
    earlier.createdAt = clock().nowMs() - 3 * 3600000;
    ASSERT_TRUE(MemberChargeRecordSqlService().upsertIn(earlier));
    // A use of a card, for the third section, stored in a table of its own.
    ASSERT_TRUE(MemberCardVerifyRecordSqlService().upsertIn(MemberCardVerifyRecordEntity::fromJson(
        Json{{"id", "v1"}, {"cardId", "mc9001"}, {"memberId", "mb5001"}, {"cashierId", "c1001"}, {"terminalId", "t1"}, {"orderId", "O9001"}, {"memberSnap", {{"name", "陈思远"}, {"telephone", "13900000001"}}}, {"name", "美食次卡"}, {"number", 2},
             {"cashierSnap", {{"code", "001"}}}, {"terminalSnap", {{"name", "一号收银台"}}}, {"createdAt", t}})));
    auto* page = showPage<OrderPage>();
    OrderController* c = OrderController::find();
    // Accepts a null list and gives no texts for it, since the page may have no list while a
    // section is changing.
    auto texts = [](RefreshListView* list) {
        QStringList out;
        for (int i = 0; list && i < list->rowCount(); ++i)
            for (QLabel* l : list->row(i)->findChildren<QLabel*>())
                out << l->text();
        return out;
    };

    tap(page->sectionButton(1));
    // Two balance top-ups are stored and one row is expected: the earlier one is left out.
    ASSERT_TRUE(drive([&] { return page->orderList() && page->orderList()->rowCount() == 1; }));
    EXPECT_TRUE(texts(page->orderList()).contains(QStringLiteral("充值100到帐110")));
    ASSERT_TRUE(tap(page->orderList()->row(0)));
    ASSERT_TRUE(drive([&] { return page->detail()->findChild<ChargeOrderInfo*>() != nullptr; }));
    EXPECT_TRUE(page->detail()->findChild<ChargeOrderInfo*>()->texts().contains(QStringLiteral("CZw1")));
    // Choosing a record may draw the list again, so the row is awaited before its colour is
    // measured.
    ASSERT_TRUE(drive([&] { return page->orderList()->rowCount() == 1; }));
    EXPECT_GE(rowContrast(page->orderList(), page->orderList()->row(0)), 12) << "the chosen record stands out";
    saveScreenshot(&window, "orders_top_ups");

    tap(page->tabButton(1)); // "会员卡储值"
    // The row count is 1 on both tabs, so the count alone could be met by the old list. The text,
    // 300 paid and 350 credited, shows that the other tab's record is there.
    ASSERT_TRUE(drive([&] { return page->orderList() && page->orderList()->rowCount() == 1 && texts(page->orderList()).contains(QStringLiteral("充值300到帐350")); }));
    tap(page->tabButton(0));
    ASSERT_TRUE(drive([&] { return page->orderList() && texts(page->orderList()).contains(QStringLiteral("充值100到帐110")); }));

    tap(page->sectionButton(2));
    // Checked without waiting: the choice is dropped as part of the tap, before the new section
    // has loaded.
    EXPECT_FALSE(c->state.chargeOrderInfo.get().id) << "another section closes the top-up panel";
    ASSERT_TRUE(drive([&] { return page->orderList() && page->orderList()->rowCount() == 1; }));
    ASSERT_TRUE(tap(page->orderList()->row(0)));
    ASSERT_TRUE(drive([&] { return page->detail()->findChild<MemberCardOrderInfo*>() != nullptr; }));
    // The panels replace each other; the top-up's must be gone and not just covered.
    EXPECT_EQ(page->detail()->findChild<ChargeOrderInfo*>(), nullptr);
    ASSERT_TRUE(drive([&] { return page->orderList()->rowCount() == 1; }));
    EXPECT_GE(rowContrast(page->orderList(), page->orderList()->row(0)), 12);
    saveScreenshot(&window, "orders_card_uses");
}

// "子单" on a table order's detail: "点单记录", the read-only cards of its sub-orders, newest
// first, closed only by the close icon; an order without sub-orders says so.
TEST_F(OrdersPagesTest, SubOrdersOpenTheOrderRecordsOfTheTableOrder)
{
    const OrderEntity open = seededOrder(QStringLiteral("or0006"));
    // The sub-order button is used on a table order, so the test first makes sure the seed is one.
    ASSERT_TRUE(open.tableId && !open.tableId->isEmpty());
    auto* page = showPage<OrderPage>();
    ASSERT_TRUE(drive([&] { return rowOf<OrderListItemCard>(page->orderList(), open.id) != nullptr; }));
    ASSERT_TRUE(tap(rowOf<OrderListItemCard>(page->orderList(), open.id)));
    ASSERT_TRUE(drive([&] { return page->detail()->findChild<OrderInfoActions*>() != nullptr; }));
    // First without any sub-orders: a message appears and no dialog opens. The same button is
    // tapped again after three have been stored.
    ASSERT_TRUE(tap(page->detail()->findChild<OrderInfoActions*>()->button(QStringLiteral("子单"))));
    ASSERT_TRUE(drive([&] { return toasts().toasts.contains(QStringLiteral("info: 没有子单")); }));
    EXPECT_EQ(topDialog<SubOrderListDialog>(), nullptr);

    const qint64 t = clock().nowMs();
    // A copy of the table order with an id, number, status and time of its own. masterId ties it
    // to the table order, and the payments are dropped because they belong to the main order.
    auto sub = [&](const char* id, const char* status, qint64 at) {
        OrderEntity o = open;
        o.id = QString::fromLatin1(id);
        o.orderNo = QStringLiteral("NO-") + o.id;
        o.masterId = open.id;
        o.status = QString::fromLatin1(status);
        o.createdAt = at;
        o.paymentList.clear();
        return o;
    };
    // The times are two minutes ago, one minute ago and now for sub1, sub2 and sub3. They are
    // stored oldest first, so the expected sub3, sub2, sub1 cannot come from the order of
    // insertion.
    OrderEntity batch = sub("sub1", "closed", t - 120000);
    batch.remark = QStringLiteral("少辣");
    OrderEntity refund = sub("sub2", "refund", t - 60000);
    refund.refundAmount = 5;
    OrderEntity merged = sub("sub3", "merge", t);
    // A fresh tableParty replaces whatever was copied, so the table named on the merged card can
    // only be A02.
    merged.tableParty = OrderEntityTableParty();
    merged.tableParty->tableName = QStringLiteral("A02");
    for (const OrderEntity& o : {batch, refund, merged})
        ASSERT_TRUE(runTask(SubOrderSqlService().add(o)));

    ASSERT_TRUE(tap(page->detail()->findChild<OrderInfoActions*>()->button(QStringLiteral("子单"))));
    ASSERT_TRUE(drive([&] { return topDialog<SubOrderListDialog>() != nullptr; }));
    auto* dialog = topDialog<SubOrderListDialog>();
    EXPECT_EQ(dialog->header()->title(), "点单记录");
    const QList<SubOrderInfo*> cards = dialog->cards();
    ASSERT_EQ(cards.size(), 3);
    QStringList order;
    for (SubOrderInfo* c : cards)
        order << c->order().id;
    EXPECT_EQ(order, (QStringList{"sub3", "sub2", "sub1"})) << "newest first";
    EXPECT_TRUE(cards[0]->texts().contains(QStringLiteral("合单订单,来自:A02"))) << cards[0]->texts().join('|').toStdString();
    EXPECT_TRUE(cards[1]->texts().contains(QStringLiteral("[退]")));
    // The refund's 5 is expected with the currency sign and the system's money format, so the
    // check follows the settings made in SetUp.
    EXPECT_TRUE(cards[1]->texts().contains(CashConfigHolder::current().currency + Utils::formatMoneyBySystem(5)));
    EXPECT_TRUE(cards[2]->texts().contains(QStringLiteral("备注：少辣")));
    EXPECT_TRUE(cards[2]->texts().contains(QStringLiteral("价格/数量")));
    ASSERT_FALSE(open.cartList.empty());
    EXPECT_TRUE(cards[2]->texts().contains(open.cartList[0].name));
    // This covers the whole dialog, header included, so the close icon tapped below must not be a
    // QPushButton.
    EXPECT_TRUE(dialog->findChildren<QPushButton*>().isEmpty()) << "the records offer no actions";
    saveScreenshot(&window, "sub_order_list_dialog");

    // A tap beside it leaves it open; its close icon closes it.
    ASSERT_TRUE(tapAt(DialogHost::openDialogs().last(), QPoint(5, 5)));
    QCoreApplication::processEvents();
    // The same pointer as before, so the dialog stayed open and was not closed and opened again.
    EXPECT_EQ(topDialog<SubOrderListDialog>(), dialog);
    ASSERT_TRUE(tap(dialog->header()->closeButton()));
    ASSERT_TRUE(drive([&] { return topDialog<SubOrderListDialog>() == nullptr; }));
}

// "详情" after "预订单号：" on the order detail and on the online order: the reservation's detail,
// read from the local reservations by the table floor.
TEST_F(OrdersPagesTest, TheReservationNumberOfAnOrderOpensTheReservationsDetail)
{
    // Only this test needs the table controller, so it is registered here and not in SetUp.
    auto* tables = Registry::instance().put(std::make_shared<TableController>());
    clock().settle();
    runTask(tables->initData());
    // The link on the order reaches the reservation through these hooks; if they were missing, the
    // test stops here and not later at a dialog that never opens.
    ASSERT_NE(OrderTableHooks::find(), nullptr);
    // The id is what ties the pieces together: the local order and the online order both carry it
    // as predateOrderId.
    TableSubscribeEntity booked = TableSubscribeEntity::fromJson(
        Json{{"id", "rs-detail-1"}, {"status", "effectuate"}, {"shopId", "s1001"}, {"tableId", "rt03"}, {"tableName", "A03"},
             {"theDay", "2026-12-17"}, {"accurateTime", clock().nowMs()}, {"persons", 5}, {"name", "赵女士"},
             {"telephone", "13900000005"}, {"prePayAmount", 100.0}, {"createdAt", 1}, {"updatedAt", 1}});
    ASSERT_GT(runTask(TableSubscribeSqlService().add(booked)), 0);

    // Stored first and updated afterwards, so the page already finds the reservation number when
    // it loads the order.
    OrderEntity sold = seededOrder(QStringLiteral("or0005"));
    sold.predateOrderId = QStringLiteral("rs-detail-1");
    ASSERT_TRUE(runTask(OrderSqlService().updateInfoById(sold)));
    auto* page = showPage<OrderPage>();
    ASSERT_TRUE(drive([&] { return rowOf<OrderListItemCard>(page->orderList(), sold.id) != nullptr; }));
    ASSERT_TRUE(tap(rowOf<OrderListItemCard>(page->orderList(), sold.id)));
    QWidget* link = nullptr;
    // The predicate keeps the link it finds, so the pointer is ready for the tap below.
    ASSERT_TRUE(drive([&] { return (link = page->detail()->findChild<QWidget*>(QStringLiteral("reservationDetail"))) != nullptr; }));
    EXPECT_EQ(page->detail()->findChild<QLabel*>(QStringLiteral("reservationNo"))->text(), "rs-detail-1");
    ASSERT_TRUE(tap(link));
    ASSERT_TRUE(drive([&] { return topDialog<TableSubscribeInfoDialog>() != nullptr; })) << toasts().toasts.join('|').toStdString();
    // The table's name has to be a line of its own; the guest's name may stand within a longer
    // line, so the lines are joined before it is looked for.
    const QStringList lines = topDialog<TableSubscribeInfoDialog>()->lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("A03"))) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.join('|').contains(QStringLiteral("赵女士"))) << lines.join('|').toStdString();
    saveScreenshot(&window, "order_detail_reservation");
    DialogHost::cancel(DialogHost::openDialogs().last());
    ASSERT_TRUE(drive([&] { return topDialog<TableSubscribeInfoDialog>() == nullptr; }));
    // The window's layout holds both pages, so the first is hidden to leave the space to the next.
    page->hide();

    // The online order for the same reservation.
    auto* net = showPage<NetOrderPage>();
    const QString online = pushOnlineOrder(Json{{"lines", Json::array({Json::array({"rs261", 1})})}, {"predateOrderId", "rs-detail-1"}});
    ASSERT_TRUE(drive([&] { return rowOf<NetOrderListItemCard>(net->list(), online) != nullptr; }));
    ASSERT_TRUE(tap(rowOf<NetOrderListItemCard>(net->list(), online)));
    ASSERT_TRUE(drive([&] {
        auto* i = net->detail()->findChild<NetOrderInfo*>();
        // The right order and its link are awaited together, because the panel may be there before
        // it shows the tapped order.
        return i && i->order().id == online && i->findChild<QWidget*>(QStringLiteral("reservationDetail"));
    }));
    ASSERT_TRUE(tap(net->detail()->findChild<NetOrderInfo*>()->findChild<QWidget*>(QStringLiteral("reservationDetail"))));
    ASSERT_TRUE(drive([&] { return topDialog<TableSubscribeInfoDialog>() != nullptr; })) << toasts().toasts.join('|').toStdString();
    // The same reservation as above, reached this time from an online order that was not taken or
    // stored by this test.
    EXPECT_TRUE(topDialog<TableSubscribeInfoDialog>()->lines().join('|').contains(QStringLiteral("赵女士")));
    saveScreenshot(&window, "net_order_detail_reservation");
    DialogHost::cancel(DialogHost::openDialogs().last());
}
