/*
 * Each fake implements one hook interface with in-memory state that a test can read and set
 * directly. Notifications are appended to a string list as the method name and its arguments, so a
 * test can check which calls came, how often and in what order. Questions are answered from public
 * fields, and several setters write the same field the matching getter returns, so a setting the
 * engine pushes is visible at its next read. A test calls putFake to register a fake and keeps the
 * returned reference to arrange answers and inspect the records.
 */
#pragma once
// Stand-ins for the screens and services the sync engine calls through the registry: they record
// what they were asked and answer as the test sets them up.
#include "common/registry.h"
#include "service/sync/cashier_sync_hooks.h"
#include "service/sync/checkout_sync_hooks.h"
#include "service/sync/online_order_sync_hooks.h"
#include "service/sync/print_sync_hooks.h"
#include "service/sync/table_sync_hooks.h"
#include <QStringList>

struct FakeCashier : CashierSyncHooks {
    QStringList calls; // "getCategoryAllList", "refreshGoodsInfo g1", "saveSubOrder s1", ...
    // Starts with a default entity rather than empty, so tests can write terminal->isAccept or
    // terminal->id without filling it first.
    std::optional<TerminalInfoEntity> terminal = TerminalInfoEntity{};
    CashConfigEntity config;
    bool autoAccept = true;
    // What saveSubOrder answers; false plays the case where the batch cannot be merged and has to
    // wait.
    bool mergeResult = true;
    std::optional<MemberInfoEntity> member;
    // Stays empty until setShopInfo runs, which lets a test tell "never delivered" from
    // "delivered".
    std::optional<ShopInfoEntity> shop;

    void getCategoryAllList() override { calls << QStringLiteral("getCategoryAllList"); }
    void getMemberLevelConfig() override { calls << QStringLiteral("getMemberLevelConfig"); }
    void getGoodsAugment() override { calls << QStringLiteral("getGoodsAugment"); }
    void getSalePromotion() override { calls << QStringLiteral("getSalePromotion"); }
    void getGoodsTimeSpanAllList() override { calls << QStringLiteral("getGoodsTimeSpanAllList"); }
    void refreshGoodsInfo(const QString& id) override { calls << QStringLiteral("refreshGoodsInfo ") + id; }
    void delGoodsByList(const QString& id) override { calls << QStringLiteral("delGoodsByList ") + id; }
    void batchUpdateCheckGoods(const std::vector<GoodsCartEntity>& lines, bool isRefund) override
    {
        // Keeps the line count, not the lines; a bool prints as 0 or 1, so two lines that are no
        // refund give "batchUpdateCheckGoods 2 0".
        calls << QStringLiteral("batchUpdateCheckGoods %1 %2").arg(lines.size()).arg(isRefund);
    }
    void getWaitOrderNum() override { calls << QStringLiteral("getWaitOrderNum"); }
    QCoro::Task<bool> saveSubOrder(OrderEntity sub, bool isSend) override
    {
        calls << QStringLiteral("saveSubOrder %1 %2").arg(sub.id).arg(isSend);
        // Nothing is awaited before this, so the task finishes without suspending.
        co_return mergeResult;
    }
    OrderEntity initMemberChargeOrder(const MemberInfoEntity& m) override
    {
        OrderEntity o;
        // The id and number are fixed, so two recharges in one test would share them; only the
        // member fields follow the argument.
        o.id = QStringLiteral("charge-1");
        o.orderNo = QStringLiteral("CZ0001");
        o.orderType = QStringLiteral("memberCharge");
        o.cashierId = QStringLiteral("c1001");
        o.cashierSnap = OrderEntityCashierSnap::fromJson(Json{{"id", "c1001"}, {"name", "王晓明"}});
        o.terminalId = QStringLiteral("t1");
        o.terminalSnap = OrderEntityTerminalSnap::fromJson(Json{{"id", "t1"}, {"name", "前台"}});
        o.createdAt = o.updatedAt = 1767225600000;
        o.memberId = m.id;
        // The snapshot is a type of its own, so the member is carried over through JSON.
        Json snap = m.toJson();
        o.memberSnap = OrderEntityMemberSnap::fromJson(snap);
        return o;
    }
    QCoro::Task<std::optional<MemberInfoEntity>> searchMemberByTelephone(QString t) override
    {
        calls << QStringLiteral("searchMemberByTelephone ") + t;
        // No number finds a member, whatever the member field holds.
        co_return std::nullopt;
    }
    std::optional<MemberInfoEntity> attachedMember() const override { return member; }
    void setAttachedMember(const MemberInfoEntity& m) override { member = m; }
    std::optional<TerminalInfoEntity> terminalInfo() const override { return terminal; }
    void setTerminalInfo(const TerminalInfoEntity& t) override { terminal = t; }
    void setShopInfo(const ShopInfoEntity& s) override { shop = s; }
    CashConfigEntity cashConfig() const override { return config; }
    void setCashConfig(const CashConfigEntity& c) override { config = c; }
    void setShopScoreConfig(const ShopScoreConfigEntity&) override { calls << QStringLiteral("setShopScoreConfig"); }
    bool isAutoAccept() const override { return autoAccept; }
    bool sendToCustomerDisplay(const QString& method, const QString& text) override
    {
        // The text is kept verbatim after one space, so a test matching the whole entry also pins
        // the payload's exact JSON.
        calls << method + QLatin1Char(' ') + text;
        return true;
    }
    // Leaves terminal, member and the other fields as they were.
    void logout() override { calls << QStringLiteral("logout"); }
};

struct FakeTables : TableSyncHooks {
    // Separate from the cashier's list, so the order of calls between the two fakes is not
    // recorded.
    QStringList calls;
    void getAllList() override { calls << QStringLiteral("getAllList"); }
    void getAreaAllList() override { calls << QStringLiteral("getAreaAllList"); }
    void getTableReckonRules() override { calls << QStringLiteral("getTableReckonRules"); }
    void closeTable(const QString& id, bool createSync) override { calls << QStringLiteral("closeTable %1 %2").arg(id).arg(createSync); }
};

struct FakePrinter : PrintSyncHooks {
    // Both kinds share one list, so a test also checks that the receipt comes before the kitchen
    // ticket.
    QStringList jobs; // "receipt <order id>", "kitchen <order id>"
    std::optional<CashPrinterConfigEntity> config;
    void addCashPrintTask(const OrderEntity& o) override { jobs << QStringLiteral("receipt ") + o.id; }
    void addKitchenPrintTask(const KitchenPrintEntity& k) override { jobs << QStringLiteral("kitchen ") + k.id; }
    void setCashPrinterConfig(const CashPrinterConfigEntity& c) override { config = c; }
    int reloads = 0;
    void reloadPrinters() override { ++reloads; }
};

struct FakeOrdersPage : OnlineOrderSyncHooks {
    QStringList inserted;
    void insertNetOrder(const OrderEntity& o) override { inserted << o.id; }
};

struct FakeCheckout : CheckoutSyncHooks {
    QString orderId;
    QString settlingOrderId() const override { return orderId; }
};

// Puts a fake into the registry under its interface; the registry keeps it alive.
template <class Hooks, class Fake> Fake& putFake()
{
    auto f = std::make_shared<Fake>();
    // Hooks is named by the caller because lookups go by the interface, not by the fake's own
    // type.
    Registry::instance().put<Hooks>(f);
    // The local pointer ends here, so the reference is valid only while the registry holds the
    // fake.
    return *f;
}
