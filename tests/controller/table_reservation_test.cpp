// Reservations against the stand-in backend: booking one (checked, sent, stored under the
// backend's id), cancelling it without the reservation page, and opening a table for one with its
// member and deposit.
#include "api/user_api.h"
#include "controller/table_test_env.h"
#include "controller/tables/table_subscribe_manage_controller.h"
#include "support/dev_backend.h"

namespace {
// Milliseconds. Reservations made at now + kHour have their arrival still ahead, so they count as
// waiting when the floor reloads.
const qint64 kHour = 3600000;
}

// Each test starts from a reset backend, a signed-in shop and two free tables. The reservation
// page is not part of that: a test that needs it calls page(), and the cancelling test relies on
// it being absent.
class TableReservationTest : public TableTestEnv {
protected:
    // The order matters. The backend is reset and put into the settings before the first request,
    // and the shop list must come first because it yields the temporary token that is stored
    // before the shop is bound.
    void SetUp() override
    {
        TableTestEnv::SetUp();
        backend = DevBackend::shared();
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so the tests use
        // backend without a null check. The ASSERTs further down stop a test in the same way.
        if (!backend)
            GTEST_SKIP() << "stand-in backend not available";
        backend->reset();
        backend->useInSettings();
        auto& prefs = PreferenceUtils::instance();
        const Json shops = runTask(user_api::getShopList(QStringLiteral("13800000000"), QStringLiteral("123456"), QStringLiteral("mac-tables")));
        ASSERT_TRUE(shops.is_object());
        prefs.saveString(PreferencesKey::temporaryToken, toQ(shops["token"].get<std::string>()));
        const auto token = runTask(user_api::bindShopInfoByToken(QStringLiteral("s1001")));
        ASSERT_TRUE(token);
        prefs.saveString(PreferencesKey::token, *token);
        // The booking test counts on these values: three days to choose from, and two ranges that
        // give 9 and 10 half-hour slots.
        prefs.saveMap(PreferencesKey::tableSubscribeConfig, Json{{"businessHours", {"10:00-14:00", "17:00-21:30"}}, {"predateDays", 3}});
        // The lower sort puts rt01 first in the page's table list, which is why the booking test
        // can take the first entry and look for a call on rt01.
        storeTable({{"id", "rt01"}, {"name", "A01"}, {"maxCapacity", 4}, {"sort", 1}});
        storeTable({{"id", "rt02"}, {"name", "A02"}, {"maxCapacity", 4}, {"sort", 2}});
    }
    // Registers the page's controller and loads its data before handing it out. The returned
    // reference depends on the registry holding the controller, so call this once per test.
    TableSubscribeManageController& page()
    {
        auto* c = Registry::instance().put(std::make_shared<TableSubscribeManageController>());
        runTask(c->initData());
        return *c;
    }
    // A reservation as the backend holds it (made there), stored locally as a push would.
    TableSubscribeEntity backendReservation(const char* tableId, qint64 at, Json extra = Json::object())
    {
        // Day and arrival both come from the same instant, so they agree even when an hour from
        // now falls on the next day.
        Json b = {{"tableId", tableId}, {"theDay", toStd(today(at))}, {"accurateTime", at}, {"persons", 6}, {"name", "陈思远"},
                  {"telephone", "13900000001"}, {"prePayAmount", 100.0}, {"shopId", "s1001"}};
        // Runs after the defaults are set, so a key in extra replaces the default of that name and
        // a new one, such as memberId, is added.
        b.update(extra);
        const Json made = backend->post(QStringLiteral("reservation"), b);
        // An EXPECT because ASSERT can only be used in functions that return void. A refused post
        // is reported with the backend's answer.
        EXPECT_TRUE(made.contains("id")) << made.dump();
        return storeReservation(made);
    }
    DevBackend* backend = nullptr;
};

TEST_F(TableReservationTest, ABookingIsCheckedSentAndStoredUnderTheBackendsId)
{
    startFloor();
    auto& c = page();
    // predateDays is 3, so index 0 is today and index 1 tomorrow.
    ASSERT_EQ(c.state.dateList.get().size(), 3u);
    // A booking for tomorrow evening: every slot of the business hours.
    const QString tomorrow = toQ(c.state.dateList.get()[1]["id"].get<std::string>());
    // The day is set before the booking starts because the slots are built for it. For today the
    // past slots would drop out and the counts below would depend on the time of the run.
    c.state.actionDay = tomorrow;
    c.startBooking();
    // Both ends of a range are slots: 10:00 to 14:00 is 4 hours, 8 steps and 9 slots; 17:00 to
    // 21:30 is 9 steps and 10 slots.
    ASSERT_EQ(c.state.timeList.get().size(), 9u + 10u);
    EXPECT_EQ(c.state.addSubscribeTime.get().time, "10:00");

    // Input for the check and the message it must give. A missing day or time has its own message,
    // and a telephone of ten digits gets the one about the format.
    struct Check {
        const char* name;
        const char* telephone;
        QString day;
        TableSubscribeRules::Slot slot;
        const char* toast;
    } checks[] = {
        {"", "13900000001", tomorrow, {"10:00", 0}, "联系人信息不能为空"},
        {"陈", "", tomorrow, {"10:00", 0}, "联系人信息不能为空"},
        {"陈", "13900000001", QString(), {"10:00", 0}, "预订日期不能为空"},
        {"陈", "13900000001", tomorrow, {"", 0}, "到店时间不能为空"},
        {"陈", "1390000000", tomorrow, {"10:00", 0}, "手机号码格式错误"},
        {"陈", "13900000001", tomorrow, {"10:00", 0}, ""},
    };
    for (const auto& k : checks)
        EXPECT_EQ(TableSubscribeManageController::checkBooking(QString::fromUtf8(k.name), QString::fromUtf8(k.telephone), k.day, k.slot),
                  QString::fromUtf8(k.toast))
            << k.name << k.telephone;

    // Replaces the preselected 10:00. buildBooking reads day, slot, persons and deposit from the
    // page's state, so they are set before it is called.
    c.state.addSubscribeTime = TableSubscribeRules::Slot{QStringLiteral("18:30"), 0};
    c.state.persons = 4;
    c.state.prePayAmount = 200.0;
    const TableSubscribeEntity booking = c.buildBooking(*c.state.tableList.get().begin(), QStringLiteral("陈先生"), QStringLiteral("13900000001"),
                                                        QStringLiteral("靠窗"));
    const auto id = await(c.addTableSubscribe(booking));
    ASSERT_TRUE(id);
    const auto stored = rows("SELECT * FROM tableSubscribe WHERE id = ?", {toStd(*id)});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["theDay"], toStd(tomorrow));
    // The arrival is stored as an instant worked out from day and slot; offset 0 means 18:30 on
    // the chosen day itself.
    EXPECT_EQ(stored[0]["accurateTime"], *TableSubscribeRules::arrivalMs(tomorrow, {QStringLiteral("18:30"), 0}));
    EXPECT_EQ(stored[0]["status"], "waitEffectuate");
    EXPECT_DOUBLE_EQ(stored[0]["prePayAmount"].get<double>(), 200.0);
    // back() takes the latest call recorded on this path, and its body shows what was really sent
    // rather than what was stored.
    const Json sent = backend->get(QStringLiteral("http-calls?path=/netty/cashier/table-subscribe/table/rt01")).back()["body"];
    EXPECT_EQ(sent["theDay"], toStd(tomorrow));
    EXPECT_EQ(sent["persons"], 4);
    EXPECT_TRUE(syncRecords().empty()) << "a reservation is the backend's: nothing is queued";
    EXPECT_EQ(c.state.tableList.get()[0].status, "subscribe");
}

TEST_F(TableReservationTest, CancellingWorksWithoutTheReservationPage)
{
    TableController& t = startFloor();
    const TableSubscribeEntity r = backendReservation("rt01", clock().nowMs() + kHour);
    // The reservation was written straight to the database, so the floor shows it only after a
    // reload.
    reload(t);
    ASSERT_EQ(t.tableById("rt01")->status, "subscribe");
    // Guards the premise of the test: with a page registered, the static cancel below would no
    // longer prove that it works alone.
    ASSERT_FALSE(TableSubscribeManageController::find());
    EXPECT_TRUE(await(TableSubscribeManageController::cancelTableSubscribe(r)));
    EXPECT_EQ(rows("SELECT status FROM tableSubscribe WHERE id = ?", {toStd(*r.id)})[0]["status"], "cancel");
    EXPECT_TRUE(t.reloadPending()) << "the floor drops the mark at its next reload";
    // The backend no longer has it waiting: a second cancel is refused and changes nothing.
    EXPECT_FALSE(await(TableSubscribeManageController::cancelTableSubscribe(r)));
}

TEST_F(TableReservationTest, OpeningForAReservationTakesItsPartyMemberAndDeposit)
{
    TableController& t = startFloor();
    const TableSubscribeEntity r = backendReservation("rt01", clock().nowMs() + kHour, {{"memberId", "mb5001"}});
    reload(t);
    ASSERT_TRUE(await(t.tableSubscribeOpen(*t.tableById("rt01"), r)));
    const auto order = t.masterOrderOf("rt01");
    ASSERT_TRUE(order);
    // The order keeps the reservation's id, which ties the two together after the opening.
    EXPECT_EQ(order->predateOrderId, r.id);
    EXPECT_EQ(order->tableParty->counts, 6);
    EXPECT_FALSE(order->tableParty->reckonId);
    EXPECT_EQ(order->memberId, "mb5001") << "found by its member id";
    ASSERT_EQ(order->paymentList.size(), 1u);
    // The 100.0 is the prePayAmount that backendReservation sends by default, and the 6 persons
    // above come from there too.
    EXPECT_DOUBLE_EQ(order->paymentList[0].amount->toDouble(), 100.0);
    EXPECT_EQ(order->paymentList[0].isPrePay, 1);
    // The deposit is a payment row like any prepayment, so the checkout counts it.
    EXPECT_EQ(count("SELECT count(*) FROM paymentList WHERE orderId = ? AND isPrePay = 1", {toStd(order->id)}), 1);
    EXPECT_EQ(rows("SELECT status FROM tableSubscribe WHERE id = ?", {toStd(*r.id)})[0]["status"], "effectuate");
    EXPECT_FALSE(t.tableSubscribeMap.contains("rt01"));
    // The comparison depends on order: the new order is queued before the opening of its table.
    EXPECT_EQ(recordKinds(), QStringList({"orderEvent/add", "tableEvent/openTable"}));

    // A reservation the backend no longer has waiting opens nothing.
    const TableSubscribeEntity used = r;
    const std::string before = rows("SELECT count(*) AS n FROM orders")[0].dump();
    // rt02 is free, so the refusal comes from the reservation and not from an occupied table.
    EXPECT_FALSE(await(t.tableSubscribeOpen(*t.tableById("rt02"), used)));
    EXPECT_EQ(rows("SELECT count(*) AS n FROM orders")[0].dump(), before);
    EXPECT_FALSE(t.masterOrderOf("rt02"));
}

// The reservation is used up together with the order that takes it: a failed local write leaves
// it waiting on the floor, with no order, no payment row and nothing queued.
TEST_F(TableReservationTest, AFailedOpeningLeavesTheReservationWaiting)
{
    TableController& t = startFloor();
    const TableSubscribeEntity r = backendReservation("rt01", clock().nowMs() + kHour);
    reload(t);
    ASSERT_EQ(t.tableById("rt01")->status, "subscribe");
    // The fault hits the insert into the sync queue. ABORT undoes only that statement, so order,
    // payment and reservation stay unchanged only if the opening treats all its writes as one
    // unit.
    SqlDatabase::current().connection().exec(
        QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON syncData BEGIN SELECT RAISE(ABORT, 'injected fault'); END;"));
    EXPECT_FALSE(await(t.tableSubscribeOpen(*t.tableById("rt01"), r)));
    EXPECT_EQ(rows("SELECT status FROM tableSubscribe WHERE id = ?", {toStd(*r.id)})[0]["status"], "waitEffectuate");
    EXPECT_EQ(count("SELECT count(*) FROM orders"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM paymentList"), 0);
    EXPECT_TRUE(syncRecords().empty());
    EXPECT_FALSE(t.masterOrderOf("rt01"));
    // The floor's state in memory must match the database: the table keeps its mark and its entry
    // in the map, so the reservation can still be opened.
    EXPECT_EQ(t.tableById("rt01")->status, "subscribe");
    EXPECT_TRUE(t.tableSubscribeMap.contains("rt01"));
    EXPECT_EQ(toasts().toasts.filter("error: ").size(), 1) << toasts().toasts.join(" | ").toStdString();
}

// Outside the restaurant mode a reservation opens no table: the selling page gets a fresh order
// named after the table with the reservation's member, and the deposit is not carried over.
TEST_F(TableReservationTest, OutsideTheRestaurantModeTheReservationOpensACounterOrder)
{
    TableController& t = startFloor();
    // Must come before the opening, which chooses between table and counter order by the shop's
    // mode.
    main->state.shopInfo.update([](auto& shop) { shop.registerType = QStringLiteral("munchies"); });
    const TableSubscribeEntity r = backendReservation("rt01", clock().nowMs() + kHour, {{"memberId", "mb5001"}, {"payType", "cash"}});
    reload(t);
    ASSERT_TRUE(await(t.tableSubscribeOpen(*t.tableById("rt01"), r)));
    // The new order lives only in the main state; the counts below show that nothing of it is in
    // the database yet.
    const OrderEntity& order = main->state.actionOrder.get();
    EXPECT_EQ(order.serialNo, "A01");
    EXPECT_EQ(order.memberId, "mb5001");
    EXPECT_TRUE(order.paymentList.empty()) << "the deposit stays with the reservation";
    EXPECT_FALSE(t.masterOrderOf("rt01"));
    EXPECT_EQ(count("SELECT count(*) FROM orders"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM paymentList"), 0);
    // The reservation is used up here as well, although no table was opened for it.
    EXPECT_EQ(rows("SELECT status FROM tableSubscribe WHERE id = ?", {toStd(*r.id)})[0]["status"], "effectuate");
    EXPECT_FALSE(t.tableSubscribeMap.contains("rt01"));
}
