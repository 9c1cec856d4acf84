#pragma once
// Fixture of the orders controller's tests: a fresh local database in the test's data directory,
// a cashier screen stand-in (clerk, restaurant shop, till, shift start, rights; it records what it
// is asked), a table floor stand-in, and helpers that store orders and read rows and sync records.
#include "calc/calc_test_support.h"
#include "common/registry.h"
#include "controller/orders/order_cashier.h"
#include "controller/orders/order_controller.h"
#include "controller/orders/order_table_hooks.h"
#include "service/sync/sync_publish.h"
#include "sql/service/net_order_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "support/test_env.h"
#include "utils/cash_config_holder.h"
#include <QStringList>
#include <functional>


// The getters read their field on each call, so a test can change an answer through the fixture's
// cashier pointer even after the controller has started. Getters leave no trace in calls.
struct FakeOrderCashier : OrderCashier {
    CashierInfoEntity clerkRecord = CashierInfoEntity::fromJson(
        J("{'id':'c1001','code':'001','employeeSnap':{'name':'王晓明','code':'001','telephone':'13800000000'}}"));
    ShopInfoEntity shopRecord =
        ShopInfoEntity::fromJson(J("{'id':'s1001','merchantId':'m8001','shopName':'青禾小馆','registerType':'restaurant'}"));
    TerminalInfoEntity terminalRecord = TerminalInfoEntity::fromJson(J("{'id':'t1','name':'一号收银台','macId':'m1','isAccept':1}"));
    // In milliseconds; OrdersTestEnv::SetUp moves it to one hour before the test clock's time.
    qint64 start = 0;
    // An empty list denies each right here, because the check is a plain contains; a test adds the
    // codes its action needs.
    QStringList rights;
    QStringList calls;
    // What the sell-out update was given: "back"/"off" and each line as "skuId x number".
    QStringList sellOut;
    // Decides the outcome of saveSubOrder. Replace it to refuse a batch or to look at what was
    // handed over.
    std::function<bool(const OrderEntity&)> mergeSubOrder = [](const OrderEntity&) { return true; };
    bool sellingTab = false;
    QString lastSettled;

    CashierInfoEntity clerk() const override { return clerkRecord; }
    ShopInfoEntity shop() const override { return shopRecord; }
    TerminalInfoEntity terminal() const override { return terminalRecord; }
    qint64 workStartTime() const override { return start; }
    bool clerkAuthCheck(const QString& code) const override { return rights.contains(code); }
    void noteSellOut(const std::vector<GoodsCartEntity>& lines, bool isRefund)
    {
        // One call gives one entry, even when there are no lines: then only the "back " or "off "
        // prefix remains.
        QStringList l;
        // The two-argument arg() fills both places in one pass, so a percent sign inside a skuId
        // is not taken for a place marker.
        for (const auto& line : lines)
            l << QStringLiteral("%1 x%2").arg(line.skuId, num(line.number));
        sellOut << (isRefund ? QStringLiteral("back ") : QStringLiteral("off ")) + l.join(QStringLiteral(", "));
    }
    QCoro::Task<void> batchUpdateCheckGoods(std::vector<GoodsCartEntity> lines, bool isRefund) override
    {
        noteSellOut(lines, isRefund);
        co_return;
    }
    // Noted once the caller's transaction has committed; no limits here, so nothing to publish.
    SellOutStep sellOutCountsIn(const std::vector<GoodsCartEntity>& lines, bool isRefund) override
    {
        // The step runs after this call has returned, so it holds its own copy of the lines; a
        // captured reference could dangle by then. It keeps a bare this, so the cashier must
        // outlive the step.
        return {{}, [this, lines, isRefund] { noteSellOut(lines, isRefund); }};
    }
    void getWaitOrderNum() override { calls << QStringLiteral("getWaitOrderNum"); }
    // Merges (or not, as mergeSubOrder says) with what comes together in one transaction, as the
    // cashier screen does.
    QCoro::Task<bool> saveSubOrder(OrderEntity batch, Together together) override
    {
        // Noted before the decision below, so a refused batch appears in calls too.
        calls << QStringLiteral("saveSubOrder ") + batch.id;
        // Leaving here means the caller's writes do not run and its records are not handed to the
        // commit.
        if (!mergeSubOrder(batch))
            co_return false;
        co_return SyncPublish::commit(
            [&](SqlConnection& c) {
                // A caller may bring records without writes, and calling an empty std::function
                // would throw.
                if (together.writes)
                    together.writes(c);
            },
            together.records, QStringLiteral("test batch"));
    }
    QCoro::Task<void> getPosterOrder() override
    {
        calls << QStringLiteral("getPosterOrder");
        co_return;
    }
    bool onSellingTab() const override { return sellingTab; }
    QCoro::Task<void> showOrdersTab() override
    {
        calls << QStringLiteral("showOrdersTab");
        co_return;
    }
    QString lastSettledOrderId() const override { return lastSettled; }
    void clearLastSettledOrder() override { lastSettled.clear(); }
    void takeKeyboardFocus() override { calls << QStringLiteral("takeKeyboardFocus"); }
    bool autoAccept = true;
    bool isAutoAccept() const override { return autoAccept; }
    void setAutoAccept(bool on) override { autoAccept = on; }
};

// Actions are recorded without touching the tables: after openTable or closeTable, tableById still
// answers what the test put in.
struct FakeOrderTableHooks : OrderTableHooks {
    std::vector<TableInfoEntity> tables;
    QStringList calls;
    std::optional<TableInfoEntity> tableById(const QString& id) const override
    {
        // Gives a copy of the first match. A table without an id matches nothing, since an empty
        // optional never equals a string.
        for (const auto& t : tables)
            if (t.id == id)
                return t;
        return std::nullopt;
    }
    void getAllList() override { calls << QStringLiteral("getAllList"); }
    void setActionTable(const TableInfoEntity& t) override { calls << QStringLiteral("setActionTable ") + t.id.value_or(QString()); }
    QCoro::Task<void> openTable(TableInfoEntity t) override
    {
        calls << QStringLiteral("openTable ") + t.id.value_or(QString());
        co_return;
    }
    QCoro::Task<void> closeTable(QString id, bool createSync) override
    {
        // The flag is written as a number: closing rt03 with createSync true reads "closeTable
        // rt03 1".
        calls << QStringLiteral("closeTable %1 %2").arg(id).arg(createSync);
        co_return;
    }
    QCoro::Task<void> createSubOrder(TableInfoEntity t) override
    {
        calls << QStringLiteral("createSubOrder ") + t.id.value_or(QString());
        co_return;
    }
    QCoro::Task<std::optional<TableSubscribeEntity>> getTableSubscribeInfoById(QString) override { co_return std::nullopt; }
    // Reports success without storing anything, so a test sees only the pair of order ids.
    QCoro::Task<bool> saveSubOrderRefund(OrderEntity refund, OrderEntity sub) override
    {
        calls << QStringLiteral("saveSubOrderRefund %1 of %2").arg(refund.id, sub.id);
        co_return true;
    }
};

class OrdersTestEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        SqlInit::init();
        CashConfigHolder::set(2, QStringLiteral("￥"));
        cashier = std::make_shared<FakeOrderCashier>();
        // 3600000 ms is one hour, so an order stamped with the current test time falls inside the
        // shift.
        cashier->start = clock().nowMs() - 3600000;
        // Naming the interface matters: left to deduction, the type would be FakeOrderCashier. The
        // fixture keeps its own pointer to the same object.
        Registry::instance().put<OrderCashier>(cashier);
        tables = std::make_shared<FakeOrderTableHooks>();
        Registry::instance().put<OrderTableHooks>(tables);
    }

    // The controller as "/main" registers it.
    OrderController& start()
    {
        auto* c = Registry::instance().put(std::make_shared<OrderController>());
        // Lets work the controller has queued while being created run before the test acts.
        clock().settle();
        return *c;
    }

    // An order as a till stores it: the snapshots every stored order carries, under the given
    // fields (JSON with ' for ").
    static OrderEntity completeOrder(const std::string& json)
    {
        Json o = J("{'orderNo':'202612150000000000000','shopId':'s1001','shopSnap':{'id':'s1001','shopName':'青禾小馆'},'merchantId':'m8001',"
                   "'cashierId':'c1001','cashierSnap':{'id':'c1001','name':'王晓明','code':'001'},'terminalId':'t1',"
                   "'terminalSnap':{'id':'t1','name':'一号收银台'}}");
        // Replaces whole top-level fields: giving 'shopSnap':{'id':'s2'} drops the default
        // shopName too. There is no default id, and orderNo is the same for each order unless the
        // caller sets it.
        o.update(J(json));
        return OrderEntity::fromJson(o);
    }
    // An order into the local orders table.
    static OrderEntity storeOrder(const std::string& json)
    {
        OrderEntity o = completeOrder(json);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A failed store is reported with its JSON and the test goes on.
        EXPECT_TRUE(runTask(OrderSqlService().add(o))) << json;
        return o;
    }
    static OrderEntity storeNetOrder(const std::string& json, qint64 isHandle)
    {
        OrderEntity o = completeOrder(json);
        // Any result other than added fails the test, so a setup that stores nothing new does not
        // pass unnoticed.
        EXPECT_EQ(runTask(NetOrderSqlService().add(o, isHandle)), NetOrderAdd::added) << json;
        return o;
    }
    static std::vector<Json> rows(const QString& sql, const std::vector<Json>& args = {})
    {
        return SqlDatabase::current().connection().query(sql, args);
    }
    static int count(const QString& table, const QString& where = QStringLiteral("1"))
    {
        // Table and condition are pasted into the SQL text, so string values need their own
        // quotes. COUNT yields one row even for an empty table, which is what front() relies on.
        return int(rows(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2").arg(table, where)).front()["n"].get<qint64>());
    }
    static std::optional<OrderEntity> storedOrder(const QString& id) { return runTask(OrderSqlService().getInfoById(id)); }
    // The outgoing sync records in their upload order, as "type/route".
    static QStringList syncRecords()
    {
        QStringList out;
        // The rowid settles the order of records created in the same millisecond, which is common
        // while the test clock stands still.
        for (const Json& row : rows(QStringLiteral("SELECT type, route FROM syncData ORDER BY createdAt, rowid")))
            out << toQ(row["type"].get<std::string>()) + QLatin1Char('/') + toQ(row["route"].get<std::string>());
        return out;
    }
    static Json syncContent(int i)
    {
        // Same ordering as syncRecords, so index i means the same record in both. An index past
        // the end throws from at().
        const auto r = rows(QStringLiteral("SELECT content FROM syncData ORDER BY createdAt, rowid"));
        return Json::parse(r.at(size_t(i))["content"].get<std::string>());
    }
    // A write that fails inside the next transaction on that table (a full disk, a damaged file).
    static void failWritesTo(const QString& table, const QString& op = QStringLiteral("INSERT"))
    {
        // The trigger stays until healWritesTo drops it, failing each such write, not just the
        // first. ABORT undoes the failing statement but leaves the transaction open, so the code
        // under test has to roll back its earlier writes itself. For orders and INSERT the name is
        // fail_orders_INSERT.
        SqlDatabase::current().connection().exec(
            QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(table, op));
    }
    // Needs the same table and op as failWritesTo, because together they form the trigger's name.
    static void healWritesTo(const QString& table, const QString& op = QStringLiteral("INSERT"))
    {
        SqlDatabase::current().connection().exec(QStringLiteral("DROP TRIGGER fail_%1_%2").arg(table, op));
    }
    // The whole content of the tables an action may touch, to compare before and after a failure.
    static QString snapshot()
    {
        QStringList out;
        // Each row is prefixed with its table and read in rowid order, so unchanged tables give
        // equal text and an added, removed or altered row shows up.
        for (const char* t : {"orders", "netOrder", "paymentList", "saleStatistic", "syncData", "subOrders"})
            for (const Json& r : rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(t))))
                out << QLatin1String(t) + QLatin1Char(' ') + toQ(r.dump());
        return out.join(QLatin1Char('\n'));
    }

    QString lastToast() { return toasts().toasts.isEmpty() ? QString() : toasts().toasts.back(); }

    std::shared_ptr<FakeOrderCashier> cashier;
    std::shared_ptr<FakeOrderTableHooks> tables;
};
