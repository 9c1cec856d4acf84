// The cart as a table's batch or pre-order, the fast scan-code payment and the sell-out counts,
// against a real local database: what is stored, what is published, and what is never doubled.
#include "controller/cashier_test_env.h"
#include "service/sync/sync_data_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/sub_order_sql_service.h"
#include <QTest>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace {
// The shop, clerk and till of an order as the till writes them.
Json withSnaps(Json order)
{
    for (auto [k, v] : {std::pair{"orderNo", Json("202601010800001234567")}, {"shopId", Json("s1001")}, {"merchantId", Json("m8001")},
                        {"cashierId", Json("c1001")}, {"shopSnap", Json{{"shopName", "青禾小馆"}}}, {"cashierSnap", Json{{"name", "王晓明"}}},
                        {"terminalId", Json("t1")}, {"terminalSnap", Json{{"name", "一号收银台"}}}})
        if (!order.contains(k))
            order[k] = v;
    return order;
}

OrderEntity masterOrder()
{
    return OrderEntity::fromJson(withSnaps(Json{{"id", "m1"},
                                      {"status", "opening"},
                                      {"isMaster", 1},
                                      {"tableId", "A03"},
                                      {"tableParty", {{"tableName", "A03"}}},
                                      {"serialNo", "7"},
                                      {"cartList", {{{"id", "g1"}, {"productId", "g1"}, {"skuId", "g1-s"}, {"name", "米饭"}, {"salePrice", 2.0}, {"number", 2.0}}}}}));
}
} // namespace

namespace {
// Two writers of one database file at the same moment, for real: another connection's sale holds
// the write lock while this till counts its own. The connections opened while the gate is the
// engine's default file layer tell it when one of them first sleeps on the busy database (the
// engine's wait for the lock), and that sleep lasts until the other sale has committed, so this
// till's count is under way, whatever it read, before the other sale lands.
class BusyWaitGate {
public:
    static BusyWaitGate& instance()
    {
        static BusyWaitGate gate;
        return gate;
    }
    // The layer under the connections opened from now on (passing everything through until armed).
    void install()
    {
        if (!m_base) {
            m_base = sqlite3_vfs_find(nullptr);
            m_layer = *m_base; // the same files and methods (their own data included), another sleep
            m_layer.zName = "kv-busy-wait-gate";
            m_layer.xSleep = &BusyWaitGate::sleep;
        }
        sqlite3_vfs_register(&m_layer, 1);
    }
    void uninstall()
    {
        if (m_base)
            sqlite3_vfs_register(m_base, 1); // the layer stays for connections still open on it
        std::lock_guard lock(m_mutex);
        m_state = State::idle;
    }
    // The other sale: it holds the write lock now; waits until a connection waits for it.
    void holding()
    {
        std::unique_lock lock(m_mutex);
        m_state = State::holding;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_state == State::waitedFor; });
    }
    void committed()
    {
        std::lock_guard lock(m_mutex);
        m_state = State::committed;
        m_changed.notify_all();
    }
    bool waitHolding()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_state == State::holding; });
    }
    bool wasWaitedFor() const { return m_waitedFor; }

private:
    enum class State { idle, holding, waitedFor, committed };
    static int sleep(sqlite3_vfs*, int us)
    {
        BusyWaitGate& g = instance();
        {
            std::unique_lock lock(g.m_mutex);
            if (g.m_state == State::holding) {
                g.m_state = State::waitedFor;
                g.m_waitedFor = true;
                g.m_changed.notify_all();
                g.m_changed.wait_for(lock, std::chrono::seconds(20), [&g] { return g.m_state == State::committed; });
            }
        }
        return g.m_base->xSleep(g.m_base, us);
    }

    sqlite3_vfs* m_base = nullptr;
    sqlite3_vfs m_layer{};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::idle;
    bool m_waitedFor = false;
};
} // namespace

class CashierTablesTest : public CashierTestEnv {
protected:
    void SetUp() override
    {
        BusyWaitGate::instance().install(); // before the database is opened
        CashierTestEnv::SetUp();
    }
    void TearDown() override
    {
        CashierTestEnv::TearDown();
        BusyWaitGate::instance().uninstall();
    }
    void storeMaster()
    {
        OrderSqlService orders;
        ASSERT_TRUE(runTask(orders.add(masterOrder())));
    }
};

TEST_F(CashierTablesTest, ABatchMergesIntoItsTableOnceAndPublishesBoth)
{
    storeMaster();
    const GoodsInfoEntity rice = storeGoods({{"id", "g1"}, {"name", "米饭"}, {"skuList", {{{"id", "g1-s"}, {"salePrice", 2.0}}}}});
    const GoodsInfoEntity tea = storeGoods({{"id", "g2"}, {"name", "红茶"}});
    MainController& c = start();
    c.setMasterOrder(masterOrder());
    EXPECT_EQ(c.state.goodsNumberMap.get().value("g1"), 2.0);
    runTask(c.initOrder());
    EXPECT_EQ(c.state.actionOrder.get().masterId, std::optional<QString>("m1"));
    EXPECT_EQ(c.state.actionOrder.get().serialNo, "7");
    runTask(c.addOrderByGoods(rice));
    runTask(c.addOrderByGoods(tea));
    EXPECT_EQ(c.state.goodsNumberMap.get().value("g1"), 3.0); // the table's 2 and the cart's 1
    const OrderEntity batch = c.state.actionOrder.get();
    // A table's batch is never the saved counter order.
    clock().advance(MainController::debounceMs);
    EXPECT_FALSE(PreferenceUtils::instance().getMap(PreferencesKey::actionOrder));

    ASSERT_TRUE(runTask(c.saveSubOrder(batch)));
    const auto stored = rows("SELECT cartList FROM orders WHERE id = 'm1'");
    const Json lines = Json::parse(stored[0]["cartList"].get<std::string>());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["id"], "g1");
    EXPECT_EQ(lines[0]["number"], 3.0);
    EXPECT_EQ(lines[1]["productId"], "g2");
    EXPECT_EQ(rows("SELECT status FROM subOrders WHERE id = ?", {batch.id.toStdString()})[0]["status"], "closed");
    auto records = syncRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["type"], "orderEvent");
    EXPECT_EQ(records[0]["route"], "patch");
    EXPECT_EQ(records[0]["content"]["id"], "m1");
    EXPECT_EQ(records[1]["type"], "subOrderEvent");
    EXPECT_EQ(records[1]["route"], "closed");
    // The cart is emptied and the floor shown.
    EXPECT_TRUE(c.state.actionOrder.get().cartList.empty());
    EXPECT_EQ(c.state.tabIndex.get(), c.state.tableTabIndex);

    // The same batch again (a repeated push, a second tap) is not merged twice.
    ASSERT_TRUE(runTask(c.saveSubOrder(batch, SaveSubOrderArgs{.isClick = false, .isSend = false})));
    const Json again = Json::parse(rows("SELECT cartList FROM orders WHERE id = 'm1'")[0]["cartList"].get<std::string>());
    EXPECT_EQ(again[0]["number"], 3.0);
    EXPECT_EQ(syncRecords().size(), 2u);
}

TEST_F(CashierTablesTest, ABatchThatCannotBeStoredLeavesNothingBehind)
{
    storeMaster();
    const GoodsInfoEntity tea = storeGoods({{"id", "g2"}, {"name", "红茶"}});
    MainController& c = start();
    c.setMasterOrder(masterOrder());
    runTask(c.initOrder());
    runTask(c.addOrderByGoods(tea));
    OrderEntity batch = c.state.actionOrder.get();
    batch.paymentList.push_back(OrderEntityPaymentList::fromJson(Json{{"id", "p1"}, {"amount", 10.0}, {"payType", "cash"}, {"payTypeId", "pt-cash"}, {"payName", "现金"}, {"createdAt", 1}}));
    SqlDatabase::current().connection().execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON orders BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_FALSE(runTask(c.saveSubOrder(batch)));
    EXPECT_EQ(toasts().toasts.last(), "error: 子订单保存失败");
    EXPECT_TRUE(rows("SELECT id FROM subOrders").empty());
    EXPECT_TRUE(rows("SELECT id FROM paymentList").empty());
    EXPECT_TRUE(syncRecords().empty());
    EXPECT_EQ(cart(c).size(), 1u); // the cashier still has the batch
}

TEST_F(CashierTablesTest, ABatchForAnotherOpeningIsRefusedOrPlacedAtTheChosenTable)
{
    storeMaster();
    MainController& c = start();
    OrderEntity batch = OrderEntity::fromJson(Json{{"id", "b9"}, {"masterId", "old"}, {"tableId", "A03"},
                                                   {"cartList", {{{"id", "g2"}, {"productId", "g2"}, {"number", 1.0}}}}});
    EXPECT_FALSE(runTask(c.saveSubOrder(batch)));
    EXPECT_EQ(toasts().toasts.last(), "error: 开台信息不匹配");
    // Without a table floor (no tables in this mode) the picker is not offered.
    EXPECT_FALSE(runTask(c.saveSubOrder(batch, SaveSubOrderArgs{.isClick = true})));
    EXPECT_TRUE(dialogs->calls.filter("saveSubOrderToTableDialog").isEmpty());
    EXPECT_TRUE(syncRecords().empty());
}

TEST_F(CashierTablesTest, PreOrdersAreHeldBackUntilConfirmedOnce)
{
    storeMaster();
    MainController& c = start();
    OrderEntity pre = OrderEntity::fromJson(withSnaps(Json{{"id", "pre1"}, {"masterId", "m1"}, {"tableId", "A03"},
                                                           {"cartList", {{{"id", "g1"}, {"productId", "g1"}, {"number", 1.0}}}}}));
    ASSERT_TRUE(runTask(c.saveSubscribeOrder(pre)));
    auto stored = rows("SELECT status, productType FROM subOrders WHERE id = 'pre1'");
    EXPECT_EQ(stored[0]["status"], "subscribe");
    EXPECT_EQ(stored[0]["productType"], "placeOrder");
    ASSERT_EQ(syncRecords().size(), 1u);
    EXPECT_EQ(syncRecords()[0]["route"], "subscribe");

    runTask(c.confirmSubscribeOrder(pre));
    runTask(c.confirmSubscribeOrder(pre)); // confirmed twice: merged once
    const Json lines = Json::parse(rows("SELECT cartList FROM orders WHERE id = 'm1'")[0]["cartList"].get<std::string>());
    EXPECT_EQ(lines[0]["number"], 3.0);
    EXPECT_EQ(rows("SELECT status FROM subOrders WHERE id = 'pre1'")[0]["status"], "closed");
    const auto records = syncRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1]["route"], "patch");
    EXPECT_EQ(records[2]["route"], "closed");
}

// Only limited SKUs count: "c" of the same goods has no limit and stays without one, sold or
// refunded (it never turns sold out after one sale).
TEST_F(CashierTablesTest, SellOutCountsAreStoredAndPublishedTogether)
{
    storeGoods({{"id", "g1"}, {"name", "鲈鱼"}, {"typeEnum", "sku"},
                {"skuList", {{{"id", "a"}, {"salePrice", 58.0}, {"pauseNumber", 1.0}}, {{"id", "b"}, {"salePrice", 68.0}, {"pauseNumber", 3.0}},
                             {{"id", "c"}, {"salePrice", 78.0}}}}});
    storeGoods({{"id", "g2"}, {"name", "米饭"}});
    MainController& c = start();
    EXPECT_EQ(c.state.checkGoodsMap.get().value("g1"), 4.0);
    auto line = [](const char* sku, const char* goods, double n, double refund = 0) {
        return GoodsCartEntity::fromJson(Json{{"id", sku}, {"skuId", sku}, {"productId", goods}, {"number", n}, {"refundNumber", refund}});
    };
    runTask(c.batchUpdateCheckGoods({line("a", "g1", 2), line("b", "g1", 1), line("c", "g1", 1), line("b", "g1", 1), line("x", "g2", 5)}, false));
    EXPECT_EQ(c.state.checkGoodsMap.get().value("g1"), 0.0);
    EXPECT_TRUE(rows("SELECT pauseNumber FROM goodsSku WHERE id = 'c'")[0]["pauseNumber"].is_null());
    EXPECT_EQ(rows("SELECT pauseNumber FROM goodsSku WHERE id = 'a'")[0]["pauseNumber"], -1.0);
    EXPECT_EQ(rows("SELECT pauseNumber FROM goodsSku WHERE id = 'b'")[0]["pauseNumber"], 1.0);
    auto records = syncRecords();
    ASSERT_EQ(records.size(), 2u); // one per SKU, the last number
    EXPECT_EQ(records[1]["content"].dump(), R"({"pauseNumber":1.0,"productId":"g1","id":"b"})");
    // Refunds count back: |number|, or the refunded quantity.
    runTask(c.batchUpdateCheckGoods({line("a", "g1", -2), line("b", "g1", 0, 1.5), line("c", "g1", -1)}, true));
    EXPECT_EQ(c.state.checkGoodsMap.get().value("g1"), 3.5);
    EXPECT_EQ(rows("SELECT pauseNumber FROM goodsSku WHERE id = 'b'")[0]["pauseNumber"], 2.5);
    EXPECT_TRUE(rows("SELECT pauseNumber FROM goodsSku WHERE id = 'c'")[0]["pauseNumber"].is_null());
    EXPECT_EQ(syncRecords().size(), 4u) << "no record for the unlimited SKU";
}

// Two sales of a goods with a limit of 5 counted at the same moment, each on its own connection to
// the file: another's sale of 2 holds the write lock with its count written, and this till counts
// its sale of 1 meanwhile. This till's count reads the remainder only once it has the lock, so it
// counts down from what the other left: 2 are left, not 4, and that is what it publishes.
TEST_F(CashierTablesTest, SellOutCountsOfTwoSalesAtOnceTakeBothShares)
{
    storeGoods({{"id", "g1"}, {"name", "鲈鱼"}, {"skuList", {{{"id", "a"}, {"salePrice", 58.0}, {"pauseNumber", 5.0}}}}});
    MainController& c = start();
    EXPECT_EQ(c.state.checkGoodsMap.get().value("g1"), 5.0);
    auto line = [](double n) { return GoodsCartEntity::fromJson(Json{{"id", "a"}, {"skuId", "a"}, {"productId", "g1"}, {"number", n}}); };
    BusyWaitGate& gate = BusyWaitGate::instance();
    const QString file = SqlDatabase::current().connection().path();
    std::thread other([&gate, file] {
        SqlConnection second(file);
        second.transaction([&] {
            const std::vector<Json> left = second.query(QStringLiteral("SELECT pauseNumber FROM goodsSku WHERE id = 'a'"));
            second.execute(QStringLiteral("UPDATE goodsSku SET pauseNumber = ? WHERE id = 'a'"), {left.at(0)["pauseNumber"].get<double>() - 2});
            gate.holding();
        });
        gate.committed();
    });
    const bool held = gate.waitHolding();
    if (held)
        runTask(c.batchUpdateCheckGoods({line(1)}, false));
    other.join();
    ASSERT_TRUE(held);
    EXPECT_TRUE(gate.wasWaitedFor()) << "the count waited for the other sale's lock";
    EXPECT_EQ(rows("SELECT pauseNumber FROM goodsSku WHERE id = 'a'")[0]["pauseNumber"], 2.0);
    const auto records = syncRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["content"].dump(), R"({"pauseNumber":2.0,"productId":"g1","id":"a"})");
}

class CashierFastPayTest : public CashierTestEnv {
protected:
    void SetUp() override
    {
        CashierTestEnv::SetUp();
        storePayType({{"id", "pt1"}, {"payType", "scanCode"}, {"payName", "扫码支付"}, {"isIdeal", 1}, {"isOpenCashDrawer", 0}});
        storePayType({{"id", "pt2"}, {"payType", "deposit"}, {"payName", "储值支付"}, {"isIdeal", 0}, {"isOpenCashDrawer", 0}});
        rice = storeGoods({{"id", "g1"}, {"name", "米饭"}, {"skuList", {{{"id", "g1-s"}, {"salePrice", 25.0}}}}});
    }
    OrderEntityPaymentList paid(const OrderEntityPaymentList& row)
    {
        OrderEntityPaymentList p = row;
        p.status = 1;
        p.userId = "u1";
        p.memberId = "mb5001";
        p.memberName = "陈思远";
        p.telephone = "13900000001";
        return p;
    }
    // Waits for f while time runs on (the balance query's retries are timed; no backend answers here).
    bool advanceUntil(const std::function<bool()>& f) { return TestEnv::advanceUntil(f, 120000, 500); }
    GoodsInfoEntity rice;
};

TEST_F(CashierFastPayTest, ThePayCodeChoosesThePayType)
{
    struct Case {
        const char* code;
        const char* payType; // none: ignored
        const char* payName;
    };
    for (const Case& tc : {Case{"134567890123456789", "wechatPay", "微信支付"}, Case{"284567890123456789", "aliPay", "支付宝支付"},
                           Case{"384567890123456789", "deposit", "储值支付"}, Case{"624567890123456789", nullptr, nullptr},
                           Case{"204567890123456789", nullptr, nullptr}, Case{"454567890123456789", nullptr, nullptr}}) {
        SCOPED_TRACE(tc.code);
        SetUp();
        MainController& c = start();
        runTask(c.addOrderByGoods(rice));
        runTask(c.fastScanCodePayment(tc.code));
        if (!tc.payType) { // no such prefix, or no such pay type here (cloudQkPay)
            EXPECT_TRUE(dialogs->payments.empty());
        } else {
            ASSERT_EQ(dialogs->payments.size(), 1u);
            const auto& row = dialogs->payments[0].first;
            EXPECT_EQ(row.payType, std::optional<QString>(tc.payType));
            EXPECT_EQ(row.payName, std::optional<QString>(tc.payName));
            EXPECT_EQ(row.authCode, std::optional<QString>(tc.code));
            EXPECT_EQ(row.amount->toDouble(), 25.0);
            EXPECT_EQ(row.orderId, std::optional<QString>(c.state.actionOrder.get().id));
        }
        TearDown();
    }
}

TEST_F(CashierFastPayTest, APaidOrderIsStoredWithItsRecordAndAFreshOrderBegins)
{
    MainController& c = start();
    runTask(c.addOrderByGoods(rice));
    const QString id = c.state.actionOrder.get().id;
    runTask(c.fastScanCodePayment("134567890123456789"));
    ASSERT_EQ(dialogs->payments.size(), 1u);
    auto [row, onPaid] = dialogs->payments[0];
    onPaid(paid(row));
    clock().settle();
    ASSERT_TRUE(advanceUntil([&] { return c.state.actionOrder.get().id != id; }));
    const auto stored = rows("SELECT status, userId, memberId FROM orders WHERE id = ?", {id.toStdString()});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["status"], "closed");
    EXPECT_EQ(stored[0]["userId"], "u1");     // the payer's user id
    EXPECT_EQ(stored[0]["memberId"], "mb5001"); // and member id, each from its own field
    const auto records = syncRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["route"], "closed");
    EXPECT_EQ(records[0]["content"]["id"], id.toStdString());
    // The balance could not be asked: the snapshot keeps what it had, not zeros.
    EXPECT_EQ(records[0]["content"]["memberSnap"]["name"], "陈思远");
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM saleStatistic")[0]["n"], 1);
    EXPECT_TRUE(c.state.actionOrder.get().cartList.empty());
    EXPECT_EQ(c.state.upOrder.get().id, id);

    // A second report of the same payment changes nothing.
    onPaid(paid(row));
    clock().settle();
    EXPECT_EQ(syncRecords().size(), 1u);
}

TEST_F(CashierFastPayTest, ALateSuccessClosesTheOrderItWasFor)
{
    MainController& c = start();
    runTask(c.addOrderByGoods(rice));
    const QString id = c.state.actionOrder.get().id;
    runTask(c.fastScanCodePayment("284567890123456789"));
    auto [row, onPaid] = dialogs->payments[0];
    // The cashier moved on: the order was held and another one begun.
    runTask(c.posterOrder());
    runTask(c.addOrderByGoods(rice));
    const QString other = c.state.actionOrder.get().id;
    onPaid(paid(row));
    ASSERT_TRUE(advanceUntil([&] { return !syncRecords().empty(); }));
    EXPECT_EQ(rows("SELECT status FROM orders WHERE id = ?", {id.toStdString()})[0]["status"], "closed");
    EXPECT_EQ(syncRecords()[0]["content"]["id"], id.toStdString());
    EXPECT_EQ(c.state.actionOrder.get().id, other); // the order on screen is untouched
    EXPECT_EQ(cart(c).size(), 1u);
}

TEST_F(CashierFastPayTest, AClosedOrderThatCannotBeStoredIsNotQueued)
{
    MainController& c = start();
    runTask(c.addOrderByGoods(rice));
    runTask(c.fastScanCodePayment("134567890123456789"));
    SqlDatabase::current().connection().execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON orders BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    auto [row, onPaid] = dialogs->payments[0];
    onPaid(paid(row));
    ASSERT_TRUE(advanceUntil([&] { return toasts().toasts.contains("error: 更新添加失败,请重试!"); }));
    EXPECT_TRUE(syncRecords().empty());
    EXPECT_EQ(cart(c).size(), 1u);
}
