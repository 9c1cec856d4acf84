#pragma once
// The table floor of the modes with tables: every table with its state, the dining areas, the
// open master order of each occupied table, today's waiting reservations by table, the charge
// rules, the selection, and every table operation (open, order, move, move a dish, merge, party
// and rule, pause, give, refund, prepay, member, clerk, cancel, close, pre-orders).
//
// One floor model. A reload rebuilds it from the local tables from scratch (tables read
// "opening" keep the newest "opening" order; none: the backend is asked afterwards); the reload
// and every operation that changes the floor run one at a time (m_floor). Every change writes
// its rows and its sync records in one transaction (SyncPublish::commit) before memory changes;
// a failed write shows an error toast and publishes nothing. A master order changes only through
// MasterOrderChange inside that transaction: on the stored order read afresh, never on the
// floor's copy or the selling page's.
//
// Registered by the "/main" binding after MainController (registerForMode); it registers itself
// as TableSyncHooks (and, for the cashier, CashierTableHooks) while it lives.
#include "common/controller.h"
#include "controller/tables/master_order_change.h"
#include "model/member_info_entity.h"
#include "model/order_entity.h"
#include "model/sales_clerk_entity.h"
#include "model/table_info_entity.h"
#include "model/table_reckon_rules_entity.h"
#include "model/table_subscribe_entity.h"
#include "service/sync/table_sync_hooks.h"
#include "state/tables/table_state.h"
#include "utils/async_mutex.h"
#include <QMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class MainController;
class CashierTableHooks;
class OrderTableHooks;
class MainState;
class Timer;
class OrderSqlService;
class SubOrderSqlService;
class TableSqlService;
class TableSubscribeSqlService;
class AreaSqlService;
class PaymentListSqlService;
class SqlConnection;
struct SyncDataInfoEntity;
struct OrderCalcContext;

// The named options of TableController::createSubOrder.
struct CreateSubOrderArgs {
    bool isAddBindProduct = false;
    bool isSubscribe = false;
    qint64 number = 1;
};

class TableController : public Controller, public TableSyncHooks, public std::enable_shared_from_this<TableController> {
    Q_OBJECT
public:
    static constexpr qint64 reloadDebounceMs = 2000;
    static constexpr qint64 selectionRedrawMs = 500;
    // The clerk's right to refund dishes and cancel a table order without a manager.
    static inline const QString rightRefundSub = QStringLiteral("refundSub");

    TableController();
    ~TableController() override;
    // The registered controller, or null (the "market" mode has none).
    static TableController* find();
    // The modes with tables: "restaurant", "munchies", "regimen".
    static bool modeHasTables(const QString& registerType);
    // What the "/main" binding calls after it registered MainController.
    static void registerForMode(const QString& registerType);

    void onInit() override;
    void onReady() override;
    void onClose() override;

    TableState state;

    // ---- The floor model (replaced whole by each reload)
    std::vector<TableInfoEntity> allTableList;
    QMap<QString, std::vector<TableSubscribeEntity>> tableSubscribeMap;
    QMap<QString, OrderEntity> tableOrderMap;
    // The charge rules in force in their stored order, and the one of an id (null: none).
    std::vector<TableReckonRulesEntity> reckonRules;
    const TableReckonRulesEntity* reckonRule(const QString& id) const;
    // The shop's business mode ("restaurant", "munchies", "regimen").
    QString registerType() const;
    bool isRestaurant() const;

    // ---- Loading and selection
    // Areas, then the floor (at once, not debounced), then the charge rules.
    QCoro::Task<void> initData();
    // (Re)starts the 2 s debounce of the reload; returns at once.
    void getAllList() override;
    bool reloadPending() const;
    void cancelReload();
    // The reload itself (the debounce runs it; tests and initData await it).
    QCoro::Task<void> reload();
    void refreshTableList();
    void calcWaitOrder();
    QCoro::Task<void> setActionTable(TableInfoEntity table);
    // Deselects (the panel's close icon, a tap outside the tiles).
    void clearSelection();
    // The panel's tab; tab 1 reloads the sub-orders.
    void setOrderTab(int index);
    // Every change of a table's master order from outside the floor (the cashier's batches,
    // pre-orders and member): under the floor's lock, on the stored order read afresh, stored and
    // published in one transaction, then kept on the floor and shown.
    QCoro::Task<MasterOrderChange::Result> changeMasterOrder(MasterOrderChange::Edit edit, QString what, QString failureToast);
    QCoro::Task<void> refreshSubOrder(QString masterId);
    // Fetches the table's open order from the backend and keeps it; false when none came.
    QCoro::Task<bool> searchCloudOrder(QString tableId);
    QCoro::Task<void> loadTableReckonRules();
    QCoro::Task<void> loadAreaAllList();
    void getTableReckonRules() override;
    void getAreaAllList() override;
    QCoro::Task<std::optional<TableSubscribeEntity>> getTableSubscribeInfoById(QString id);
    // The table of an id as the floor holds it.
    std::optional<TableInfoEntity> tableById(const QString& id) const;
    std::optional<OrderEntity> masterOrderOf(const QString& tableId) const;
    // Occupied tables whose open order is being asked of the backend.
    int cloudLookupsInFlight() const { return int(m_cloudLookups.size()); }

    // ---- Opening and closing
    // Whether a table may be opened: an occupied table whose order the floor lacks is looked up
    // on the backend first (found: adopted, and false).
    QCoro::Task<bool> prepareOpening(TableInfoEntity table);
    // The party of the opening dialog (guests, rule, member, clerk) and its master order.
    QCoro::Task<bool> openTableWithParty(TableInfoEntity table, qint64 guests, std::optional<QString> reckonId,
                                         std::optional<MemberInfoEntity> member, std::optional<SalesClerkEntity> clerk);
    QCoro::Task<bool> createTableOrder(TableInfoEntity table, OrderEntityTableParty party, std::optional<MemberInfoEntity> member,
                                       std::optional<SalesClerkEntity> salesClerk = std::nullopt,
                                       std::optional<TableSubscribeEntity> tableSubscribeEntity = std::nullopt);
    // Marks the table occupied with its stored open order (reopening a paid order).
    QCoro::Task<bool> openTable(TableInfoEntity table);
    // Frees the table. createSync: this till's own closing, published; without it a closing taken
    // from another till or the backend, which clears the selection only when it is that table.
    QCoro::Task<bool> closeTableTask(QString tableId, bool createSync = true);
    void closeTable(const QString& tableId, bool createSync) override;
    // A table's open master order another till sent, held to the batches stored here for it.
    QCoro::Task<bool> takeRelayedMaster(OrderEntity order) override;
    // The panel's "撤单": rights, payments, deposit, confirmation; then order and table in one go.
    QCoro::Task<bool> cancelTableOrder();
    // Opens the table for a reservation (the panel's "预订开台").
    QCoro::Task<bool> tableSubscribeOpen(TableInfoEntity table, TableSubscribeEntity reservation);

    // ---- Adjustments of an open table's master order
    QCoro::Task<bool> tableStopTiming(OrderEntity order);
    QCoro::Task<bool> tableStartTiming(OrderEntity order);
    QCoro::Task<bool> saveOrderServiceClerk(SalesClerkEntity clerk);
    QCoro::Task<bool> updateTableOrderAdvancePayment(TableInfoEntity table, OrderEntityPaymentList payment);
    QCoro::Task<bool> setMemberInfo(QString tableId, MemberInfoEntity member);
    // The party-size dialog's confirmation: guests and rule of the table's party.
    QCoro::Task<bool> updateTableParty(QString tableId, qint64 counts, std::optional<QString> reckonId);

    // ---- Dish lines
    QCoro::Task<bool> goodsGiveByInfo(GoodsCartEntity line);
    // "催单" (urgency) and "厨打" (kitchen reprint) of one line.
    QCoro::Task<void> printKitchenLine(QString tableId, GoodsCartEntity line, bool urgency);
    // Which actions a dish card offers.
    static bool lineOffersRefund(const GoodsCartEntity& line);
    static bool lineOffersGive(const GoodsCartEntity& line);
    static bool lineOffersMove(const GoodsCartEntity& line);
    static bool lineOffersReprint(const GoodsCartEntity& line);
    // The right to refund dishes or cancel a table order, else a manager's authorisation.
    QCoro::Task<bool> authoriseRefund();
    // The dish card's "退单" after the quantity dialog: its answer (negative) refunded.
    QCoro::Task<bool> refundLine(QString tableId, GoodsCartEntity line, double refundNumber);

    // ---- Moving and merging
    QCoro::Task<bool> shiftTable(TableInfoEntity from, TableInfoEntity to);
    QCoro::Task<bool> shiftFood(TableInfoEntity from, TableInfoEntity to, GoodsCartEntity line);
    QCoro::Task<bool> mergeOrder(TableInfoEntity table, std::vector<TableInfoEntity> chosen);
    // The tables each dialog offers, in floor order.
    std::vector<TableInfoEntity> freeTables() const;
    std::vector<TableInfoEntity> mergeCandidates(const QString& tableId) const;
    std::vector<TableInfoEntity> shiftFoodTargets(const QString& tableId) const;
    // "指定落单": the shown occupied tables with a master order, the sub-order's own first.
    std::vector<TableInfoEntity> subOrderTargets(const OrderEntity& subOrder) const;

    // ---- Batches
    QCoro::Task<void> createSubOrder(TableInfoEntity table, CreateSubOrderArgs args = {});

    // ---- Refunds
    // A dish of the master order (refundNumber negative on the line copy).
    QCoro::Task<bool> refundPartOrder(OrderEntity master, GoodsCartEntity line, bool isPrint = true, QString remark = QString());
    // A whole sub-order refund in one go: the refund order, the refunded sub-order and the
    // master order (what the refund dialog calls).
    QCoro::Task<bool> refundSubOrder(OrderEntity subOrder, OrderEntity refund);
    // The three steps of a sub-order refund, each on its own.
    QCoro::Task<bool> saveRefundOrder(OrderEntity refund);
    QCoro::Task<bool> updateSubOrderWithRefund(OrderEntity subOrder, OrderEntity refund);
    QCoro::Task<bool> refundMasterOrderTask(OrderEntity refund, bool publish = true);

    // ---- Pre-orders
    QCoro::Task<void> createSubscribeOrder(TableInfoEntity table);
    // The waiting pre-orders of a master order, shown when it is still the selected table's.
    QCoro::Task<void> refreshSubscribeOrderList(QString masterId);
    QCoro::Task<bool> refundSubscribeOrder(OrderEntity preOrder);
    void printerSubscribeOrderCheckout(std::vector<OrderEntity> preOrders, OrderEntity order);
    // The cashier placed a pre-order of the shown table.
    void addSubscribeOrder(const OrderEntity& preOrder);

Q_SIGNALS:
    // A reload finished (tests and the benchmark wait for it).
    void reloaded();

private:
    struct Change;
    class Hooks;
    class OrderHooks;
    // Writes and records in one transaction, then memory; false (error toast) when not stored.
    bool commitChange(Change& change, const QString& what, const QString& failureToast);
    // The change of the table's master order as a step of `change` (see MasterOrderChange); kept
    // in memory after the commit. Required: a table without its open order (or with another one)
    // refuses the whole change ("未开台或订单不存在").
    std::shared_ptr<MasterOrderChange::Result> masterInto(Change& change, MasterOrderChange::Edit edit, bool required = true);
    OrderCalcContext calcContext() const;
    bool recalc(OrderEntity& order) const;
    // This till prints the table's batches and refunds for the kitchen, each once: the accepting
    // till, which also prints those relayed from the shop's other tills.
    bool printsTableTickets() const;
    void keepOrder(const OrderEntity& order);
    void setTableStatusInMemory(const QString& tableId, const QString& status);
    void closeInto(Change& change, const QString& tableId, bool createSync);
    void openInto(Change& change, const TableInfoEntity& table);
    OrderEntity newOrderSkeleton() const;
    QCoro::Task<void> fetchMissingOrders(std::vector<QString> tableIds);
    QCoro::Task<bool> adoptCloudOrder(QString tableId, OrderEntity order);
    QCoro::Task<bool> closeTableLocked(QString tableId, bool createSync);
    QCoro::Task<bool> changeMaster(QString tableId, std::function<bool(OrderEntity&)> edit, bool recompute, QString what);
    // Pauses or resumes the party's time charge.
    QCoro::Task<bool> switchTiming(OrderEntity order, bool pause);
    void applyRefundToMaster(const OrderEntity& refund, Change& change);
    std::optional<OrderEntity> refundLineInto(Change& change, const OrderEntity& master, GoodsCartEntity line, const QString& remark,
                                              std::vector<OrderEntity> subs);
    // What the cashier and the orders screens reach of the floor, registered while it lives.
    void installScreenHooks();
    void removeScreenHooks();
    std::shared_ptr<OrderTableHooks> makeOrderHooks();

    MainController* m_main = nullptr;
    std::unique_ptr<TableSqlService> m_tables;
    std::unique_ptr<OrderSqlService> m_orders;
    std::unique_ptr<SubOrderSqlService> m_subOrders;
    std::unique_ptr<TableSubscribeSqlService> m_reservations;
    std::unique_ptr<AreaSqlService> m_areas;
    std::unique_ptr<PaymentListSqlService> m_payments;
    AsyncMutex m_floor;
    bool m_reloading = false;   // a reload is reading the stored floor
    bool m_reloadAgain = false; // ... and a change was stored meanwhile
    Timer* m_refreshTimer = nullptr;
    Timer* m_redrawTimer = nullptr;
    QStringList m_cloudLookups; // tables whose open order is being asked of the backend
    std::shared_ptr<CashierTableHooks> m_hooks;
    std::shared_ptr<OrderTableHooks> m_orderHooks;
};
