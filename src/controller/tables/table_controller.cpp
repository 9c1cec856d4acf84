// The table controller's model: construction, the reload of the floor, filters and counts,
// selection, look-ups, and the one way every change is stored and published.
#include "controller/tables/table_controller.h"
#include "api/order_api.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/registry.h"
#include "controller/cashier/main_controller.h"
#include "controller/tables/table_controller_change.h"
#include "controller/tables/table_order_rules.h"
#include "controller/tables/table_subscribe_rules.h"
#include "model/enums.h"
#include "model/kitchen_print_entity.h"
#include "service/core/logger_service.h"
#include "service/printer/printer_service.h"
#include "service/sync/relayed_master_order.h"
#include "service/startup_services.h"
#include "sql/service/area_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/sub_order_sql_service.h"
#include "sql/service/table_reckon_rules_sql_service.h"
#include "sql/service/table_sql_service.h"
#include "sql/service/table_subscribe_sql_service.h"
#include "utils/async_utils.h"
#include "utils/order_calc/order_calc_utils.h"
#include "utils/toast_utils.h"
#include "utils/ui_slice.h"
#include <QPointer>
#include <stdexcept>

using namespace table_ops;

TableController::TableController()
    : m_tables(std::make_unique<TableSqlService>()), m_orders(std::make_unique<OrderSqlService>()),
      m_subOrders(std::make_unique<SubOrderSqlService>()), m_reservations(std::make_unique<TableSubscribeSqlService>()),
      m_areas(std::make_unique<AreaSqlService>()), m_payments(std::make_unique<PaymentListSqlService>())
{
    // May find nothing yet when the floor is created first; onInit looks again, and the uses below
    // test the pointer.
    m_main = MainController::find();
}

TableController::~TableController() = default;

TableController* TableController::find() { return Registry::instance().find<TableController>(); }

bool TableController::modeHasTables(const QString& registerType)
{
    return registerType == QLatin1String("restaurant") || registerType == QLatin1String("munchies") ||
           registerType == QLatin1String("regimen");
}

void TableController::registerForMode(const QString& registerType)
{
    if (modeHasTables(registerType))
        Registry::instance().put(std::make_shared<TableController>());
}

void TableController::onInit()
{
    if (!m_main)
        m_main = MainController::find();
    m_refreshTimer = Clock::current().createTimer(this);
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &Timer::timeout, this, [this] { spawn(reload(), "table floor reload"); });
    m_redrawTimer = Clock::current().createTimer(this);
    m_redrawTimer->setSingleShot(true);
    connect(m_redrawTimer, &Timer::timeout, this, [this] { state.actionTable.refresh(); });
    // A changed filter only rebuilds the shown list from allTableList; the database is not read
    // again.
    state.actionArea.listen(this, [this] { refreshTableList(); });
    state.actionTableStatus.listen(this, [this] { refreshTableList(); });
    // The sync engine reaches the floor through its interface while the controller lives; the
    // registry's shared pointer owns this object, the interface entry only aliases it.
    Registry::instance().put<TableSyncHooks>(std::shared_ptr<TableSyncHooks>(shared_from_this(), static_cast<TableSyncHooks*>(this)));
    installScreenHooks();
    // After a full download the floor rebuilds from the new tables (the debounce is skipped).
    std::weak_ptr<TableController> weak = shared_from_this();
    // Only a weak pointer goes into the hook: a shared one kept by StartupServices would hold the
    // controller alive. Once locked, self keeps it alive until the awaited reload has ended.
    StartupServices::instance().reloadTableFloor = [weak]() -> QCoro::Task<void> {
        if (auto self = weak.lock()) {
            auto r = self->reload();
            co_await std::move(r);
        }
    };
}

void TableController::onReady() { spawn(initData(), "table floor start"); }

void TableController::onClose()
{
    // Stops a reload that is still waiting for its timer. One already running notices isClosed()
    // after its next wait and gives up its new model.
    cancelReload();
    if (m_redrawTimer)
        m_redrawTimer->stop();
    auto& reg = Registry::instance();
    // Removed only while the entry is still this object's; an entry put there by another floor
    // meanwhile must stay.
    if (reg.find<TableSyncHooks>() == static_cast<TableSyncHooks*>(this))
        reg.remove<TableSyncHooks>();
    removeScreenHooks();
    StartupServices::instance().reloadTableFloor = nullptr;
}

// ---- Model

const TableReckonRulesEntity* TableController::reckonRule(const QString& id) const
{
    // The pointer leads into reckonRules and can go stale when loadTableReckonRules appends a
    // rule. Use it at once and do not hold it across a co_await.
    for (const auto& r : reckonRules)
        if (r.id == id)
            return &r;
    return nullptr;
}

QString TableController::registerType() const { return m_main ? m_main->state.shopInfo.get().registerType : QString(); }

bool TableController::isRestaurant() const { return registerType() == QLatin1String("restaurant"); }

std::optional<TableInfoEntity> TableController::tableById(const QString& id) const
{
    // Hands back a copy, so a caller may change it, as closeInto does with the status, without
    // touching the floor.
    for (const auto& t : allTableList)
        if (t.id == id)
            return t;
    return std::nullopt;
}

std::optional<OrderEntity> TableController::masterOrderOf(const QString& tableId) const
{
    auto it = tableOrderMap.constFind(tableId);
    if (it == tableOrderMap.cend())
        return std::nullopt;
    return *it;
}

OrderCalcContext TableController::calcContext() const
{
    OrderCalcContext ctx = m_main ? m_main->calcContext() : OrderCalcContext::current();
    // The rule is looked up when an order is priced, not copied now. The lambda holds this, so a
    // context must not outlive the controller.
    ctx.reckonRule = [this](const QString& id) { return reckonRule(id); };
    return ctx;
}

// Prices the order in place; a null from orderCalc becomes false.
bool TableController::recalc(OrderEntity& order) const { return OrderCalcUtils::orderCalc(order, calcContext()) != nullptr; }

bool TableController::printsTableTickets() const { return m_main && m_main->state.terminalInfo.get().isAccept == 1; }

// ---- Loading

QCoro::Task<void> TableController::initData()
{
    // The controller may be destroyed during a wait, so self is tested after each load before a
    // member is used again.
    QPointer<TableController> self(this);
    auto areas = loadAreaAllList();
    co_await std::move(areas);
    if (!self)
        co_return;
    // The rules first: the reload prices the open orders by them.
    auto rules = loadTableReckonRules();
    co_await std::move(rules);
    if (!self)
        co_return;
    auto floor = reload();
    co_await std::move(floor);
}

// Asks for a reload instead of running one: the timer is started anew on each call, so that a
// burst of changes ends in one reload, reloadDebounceMs after the last of them.
void TableController::getAllList()
{
    // Asked while a reload reads: what it read may be older than what was just stored.
    if (m_reloading)
        m_reloadAgain = true;
    if (m_refreshTimer)
        m_refreshTimer->start(reloadDebounceMs);
}

bool TableController::reloadPending() const { return m_refreshTimer && m_refreshTimer->isActive(); }

// Affects only a reload still waiting for its timer; one that is already reading runs on.
void TableController::cancelReload()
{
    if (m_refreshTimer)
        m_refreshTimer->stop();
}

// Builds the new floor in local containers and moves it into the members at the end, so the tiles
// keep the old model while rows are read and orders priced. All of this happens under m_floor. The
// reloaded signal and the questions to the backend come after the inner block has freed the lock,
// since adoptCloudOrder takes the same lock itself.
QCoro::Task<void> TableController::reload()
{
    auto self = shared_from_this(); // the main route may be torn down meanwhile
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    std::vector<QString> missing;
    {
        // Takes over the lock acquired above and frees it when the block ends, on an early
        // co_return too.
        AsyncMutex::Holder held(m_floor);
        if (isClosed())
            co_return;
        // Every change of the floor waits for the lock, so none lands between the reads and the
        // new model. A pushed change stored meanwhile (the sync engine writes without the lock and
        // then asks for a reload) makes this reload start again from the stored rows.
        std::vector<TableInfoEntity> tables;
        QMap<QString, OrderEntity> orders;
        QMap<QString, std::vector<TableSubscribeEntity>> subscribeMap;
        // Three rounds at most. A change reported during round 0 or 1 starts the reading over; one
        // reported during round 2 is left to the timer that getAllList has started as well.
        for (int round = 0;; ++round) {
            // Both flags are set before the first read, so a getAllList that arrives during a wait
            // is noticed however early it comes.
            m_reloadAgain = false;
            m_reloading = true;
            // Emptied for each round, or a repeated one would keep table ids and orders of the
            // round before.
            missing.clear();
            tables.clear();
            orders.clear();
            subscribeMap.clear();
            // The query and the filter below share one reading of the clock, so a round that
            // crosses midnight still works with a single day.
            const qint64 now = Clock::current().nowMs();
            const QString today = QDateTime::fromMSecsSinceEpoch(now).toString(QStringLiteral("yyyy-MM-dd"));

            auto readReservations = m_reservations->getWaitingOfDay(today);
            std::vector<TableSubscribeEntity> reservations = co_await std::move(readReservations);
            for (auto& r : reservations)
                if (TableSubscribeRules::waitsToday(r, today, now))
                    subscribeMap[r.tableId.value_or(QString())].push_back(std::move(r));

            auto readTables = m_tables->getAllList();
            tables = co_await std::move(readTables);
            auto readOpen = m_orders->getOpeningTableOrders();
            std::vector<OrderEntity> open = co_await std::move(readOpen);
            if (isClosed())
                co_return;
            // The newest open order of each table (the list comes newest first).
            QHash<QString, OrderEntity*> newest;
            // The map holds pointers into open, so open must not be resized from here on; the loop
            // over the tables moves the orders out through them.
            for (auto& o : open) {
                const QString tableId = o.tableId.value_or(QString());
                if (!newest.contains(tableId))
                    newest.insert(tableId, &o);
            }

            // Short slices: the page's painting of changed tiles (a reload of its own a moment
            // ago) and the window's drawing can fall in the same turn as one.
            UiSlice slice(2);
            for (TableInfoEntity& t : tables) {
                const QString id = t.id.value_or(QString());
                if (t.status != kOpening) {
                    // The reserved status is set on the copy in memory only; the stored row keeps
                    // its own. A table that is open stays open even with a reservation waiting.
                    if (subscribeMap.contains(id))
                        t.status = kSubscribe;
                    continue;
                }
                OrderEntity* found = newest.value(id);
                if (!found) {
                    // Open by its row but without an order stored here: it gets no entry in the
                    // map, and the backend is asked once the lock is free.
                    missing.push_back(id);
                    continue;
                }
                OrderEntity order = std::move(*found);
                // An order with neither a known charge rule nor payments skips the pricing and is
                // shown with the amounts it was stored with.
                const bool hasRule = order.tableParty && order.tableParty->reckonId && reckonRule(*order.tableParty->reckonId);
                if (hasRule || !order.paymentList.empty())
                    recalc(order);
                orders.insert(id, std::move(order));
                // Other work of the event loop can run at this point, the closing of the floor
                // included, hence the test after it.
                co_await slice.maybeYield();
                if (isClosed())
                    co_return;
            }
            // The new floor goes to the tiles in a turn of its own, not on top of the last slice
            // of pricing.
            co_await UiSlice::turn();
            if (isClosed())
                co_return;
            // From here until the three members are assigned nothing is awaited, so no other turn
            // of the event loop can ask for a reload between the test of m_reloadAgain and the new
            // model.
            m_reloading = false;
            if (!m_reloadAgain || round >= 2)
                break;
        }

        allTableList = std::move(tables);
        tableOrderMap = std::move(orders);
        tableSubscribeMap = std::move(subscribeMap);
        if (state.hasSelection()) {
            // The selected table as it now is (gone: nothing selected).
            const std::optional<TableInfoEntity> fresh = tableById(state.selectedId());
            state.actionTable.set(fresh.value_or(TableInfoEntity()));
            // state.actionOrder holds a copy of its own, so it has to be set again from the new
            // map, or the panel would go on showing the old order.
            state.actionOrder.set(masterOrderOf(state.selectedId()).value_or(OrderEntity()));
            auto pre = refreshSubscribeOrderList(state.actionOrder.get().id);
            co_await std::move(pre);
        }
        // Derives the shown list, the counts and the waiting amount from the members, so it must
        // follow their assignment.
        refreshTableList();
    }
    Q_EMIT reloaded();
    if (!missing.empty())
        spawn(fetchMissingOrders(std::move(missing)), "open orders of the backend");
}

// Asks for one table at a time. An id stays in m_cloudLookups only while its request runs, which
// keeps a second reload from asking again meanwhile. After an answer that cannot be used the id is
// free again, so a later reload that still misses the order repeats the question.
QCoro::Task<void> TableController::fetchMissingOrders(std::vector<QString> tableIds)
{
    QPointer<TableController> self(this);
    for (const QString& id : tableIds) {
        if (!self || isClosed())
            co_return;
        if (m_cloudLookups.contains(id))
            continue;
        m_cloudLookups << id;
        auto ask = order_api::getInfoByTableId(id);
        std::optional<OrderEntity> found = co_await std::move(ask);
        if (!self)
            co_return;
        m_cloudLookups.removeAll(id);
        // The answer counts only when it has an id, names this very table and is still open.
        if (!found || found->id.isEmpty() || found->tableId != id || found->status != kOpening)
            continue;
        const auto table = tableById(id);
        // Only a table still occupied and still without its order takes the backend's.
        if (!table || table->status != kOpening || tableOrderMap.contains(id))
            continue;
        auto adopt = adoptCloudOrder(id, *found);
        co_await std::move(adopt);
    }
}

void TableController::refreshTableList()
{
    const QString status = state.actionTableStatus.get();
    const QString area = state.actionArea.get();
    std::vector<TableInfoEntity> shown;
    int opening = 0, closed = 0, subscribe = 0;
    for (const auto& t : allTableList) {
        const QString s = t.status.value_or(QString());
        // Counted before the filters, so the counts describe the whole floor and only the list is
        // narrowed. With 4 open and 6 closed tables and the status filter on open, the list has 4
        // entries while closedCount is still 6. An empty filter lets every table through.
        if (s == kOpening)
            ++opening;
        else if (s == kClosed)
            ++closed;
        else if (s == kSubscribe)
            ++subscribe;
        if (!status.isEmpty() && s != status)
            continue;
        if (!area.isEmpty() && t.areaId != area)
            continue;
        shown.push_back(t);
    }
    state.openingCount = opening;
    state.closedCount = closed;
    state.subscribeCount = subscribe;
    calcWaitOrder();
    state.tableList.set(std::move(shown));
}

void TableController::calcWaitOrder()
{
    // Added up in Decimal, because in double 0.1 + 0.2 already misses 0.3. The sum covers the open
    // orders of the whole floor, whatever the filters are.
    Decimal sum;
    for (const auto& o : tableOrderMap)
        sum += Decimal::fromDouble(o.payAmount.toDouble());
    state.waitOrderCount = int(tableOrderMap.size());
    state.waitOrderAmount = sum.toDouble();
}

// ---- Selection

QCoro::Task<void> TableController::setActionTable(TableInfoEntity table)
{
    QPointer<TableController> self(this);
    // Emptied at once, so that the pre-orders of the table chosen before do not stand there while
    // the new ones are read.
    state.subscribeOrderList.set({});
    // Both flags are taken before the state changes; once actionTable and orderTabIndex are set,
    // the old values are gone.
    const bool same = table.id.value_or(QString()) == state.selectedId();
    const bool onFirstTab = state.orderTabIndex.get() == TableState::tabLines;
    if (!same) {
        // The chosen line and the tab belong to the table left behind. Tapping the same table
        // again keeps them.
        state.actionGoods.set(GoodsCartEntity());
        state.orderTabIndex = TableState::tabLines;
    }
    state.actionTable.set(table);
    const QString id = table.id.value_or(QString());
    // An entity without an id means no selection: the order becomes an empty one and no pre-orders
    // are read. clearSelection relies on this.
    state.actionOrder.set(id.isEmpty() ? OrderEntity() : masterOrderOf(id).value_or(OrderEntity()));
    if (!state.actionOrder.get().id.isEmpty()) {
        auto pre = refreshSubscribeOrderList(state.actionOrder.get().id);
        co_await std::move(pre);
        if (!self)
            co_return;
    }
    // The tiles redraw their frame at once, or after the panel's tab has moved back.
    if (same || onFirstTab)
        state.actionTable.refresh();
    else if (m_redrawTimer)
        m_redrawTimer->start(selectionRedrawMs);
}

void TableController::clearSelection()
{
    spawn(setActionTable(TableInfoEntity()), "table selection");
    calcWaitOrder();
}

void TableController::setOrderTab(int index)
{
    state.orderTabIndex = index;
    // The sub-orders are read only when their tab is opened, and afresh each time.
    if (index != TableState::tabSubOrders)
        return;
    // The controller comes in as a parameter, not as a capture: parameters are copied into the
    // coroutine's frame, while captures would die with the lambda object at the first wait.
    auto load = [](QPointer<TableController> self) -> QCoro::Task<void> {
        self->state.subOrderLoading = true;
        if (auto order = self->masterOrderOf(self->state.selectedId())) {
            auto read = self->refreshSubOrder(order->id);
            co_await std::move(read);
        }
        if (self)
            self->state.subOrderLoading = false;
    };
    spawn(load(QPointer<TableController>(this)), "sub-orders of the table");
}

QCoro::Task<void> TableController::refreshSubOrder(QString masterId)
{
    auto read = m_subOrders->getAllListByMasterId(masterId);
    std::vector<OrderEntity> subs = co_await std::move(read);
    state.subOrderList.set(std::move(subs));
}

void TableController::keepOrder(const OrderEntity& order)
{
    const QString tableId = order.tableId.value_or(QString());
    // The map and the selection each hold a copy of the order, so both have to be set for the
    // panel and the tiles to agree.
    tableOrderMap.insert(tableId, order);
    if (state.selectedId() == tableId)
        state.actionOrder.set(order);
}

// Runs the edit as the only step of a change, under the floor lock from the reading of the order
// until it is shown. With required false, a table without an open order, or with another one,
// comes back as an outcome and not as a failure. A closed floor or a failed commit gives a default
// Result, which says notStored with an empty refusal; after a failed commit the toast has been
// shown by commitChange.
QCoro::Task<MasterOrderChange::Result> TableController::changeMasterOrder(MasterOrderChange::Edit edit, QString what, QString failureToast)
{
    auto self = shared_from_this();
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    AsyncMutex::Holder held(m_floor);
    if (isClosed())
        co_return MasterOrderChange::Result{};
    Change change;
    auto result = masterInto(change, std::move(edit), false);
    if (!commitChange(change, what, failureToast))
        co_return MasterOrderChange::Result{};
    co_return std::as_const(*result);
}

void TableController::addSubscribeOrder(const OrderEntity& preOrder)
{
    // The list on the panel belongs to the selected order, so a pre-order of another master is not
    // added.
    if (preOrder.masterId != state.actionOrder.get().id)
        return;
    state.subscribeOrderList.update([&](std::vector<OrderEntity>& l) { l.push_back(preOrder); });
}

QCoro::Task<bool> TableController::searchCloudOrder(QString tableId)
{
    QPointer<TableController> self(this);
    ToastUtils::showLoading();
    auto ask = order_api::getInfoByTableId(tableId);
    std::optional<OrderEntity> found = co_await std::move(ask);
    if (!self)
        co_return false;
    bool adopted = false;
    if (found && !found->id.isEmpty()) {
        auto adopt = adoptCloudOrder(tableId, *found);
        adopted = co_await std::move(adopt);
    }
    ToastUtils::dismiss();
    // Only for an order that was not found. One that was found but could not be stored has had its
    // own toast from adoptCloudOrder.
    if (!found || found->id.isEmpty())
        ToastUtils::toastInfo(QStringLiteral("订单查询失败"));
    co_return adopted;
}

// The order is stored first and priced afterwards, so the row keeps the amounts the backend sent
// and only the floor's copy carries the new ones. If storing fails, the floor stays as it was.
QCoro::Task<bool> TableController::adoptCloudOrder(QString tableId, OrderEntity order)
{
    auto self = shared_from_this();
    // Kept with this till's clerk as its cashier, and stored for the next reload.
    if (m_main) {
        const CashierInfoEntity& clerk = m_main->state.cashierInfo.get();
        order.cashierId = clerk.id.value_or(QString());
        if (clerk.employeeSnap)
            order.cashierSnap = OrderEntityCashierSnap::fromJson(clerk.employeeSnap->toJson());
    }
    order.tableId = tableId;
    // Missing snapshots and a missing terminal id are stored as empty values, not left unset.
    if (!order.shopSnap)
        order.shopSnap = OrderEntityShopSnap();
    if (!order.terminalSnap)
        order.terminalSnap = OrderEntityTerminalSnap();
    if (!order.cashierSnap)
        order.cashierSnap = OrderEntityCashierSnap();
    if (!order.terminalId)
        order.terminalId = QString();
    // Taken only now: both callers have their answer from the backend already, so a slow request
    // does not hold up the floor.
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    AsyncMutex::Holder held(m_floor);
    if (isClosed())
        co_return false;
    auto store = m_orders->add(order);
    const bool stored = co_await std::move(store);
    if (!stored) {
        ToastUtils::toastError(QStringLiteral("订单保存失败"));
        co_return false;
    }
    recalc(order);
    keepOrder(order);
    setTableStatusInMemory(tableId, kOpening);
    refreshTableList();
    co_return true;
}

QCoro::Task<void> TableController::loadTableReckonRules()
{
    TableReckonRulesSqlService rules;
    auto read = rules.getAllList();
    std::vector<TableReckonRulesEntity> list = co_await std::move(read);
    // Rules are added or replaced, never dropped while the floor lives (an open party keeps
    // being charged by the rule it was opened with).
    for (auto& r : list) {
        // Matched by id: with rules A and B held and B and C read, the floor ends up with A, the
        // new B, and C.
        auto it = std::find_if(reckonRules.begin(), reckonRules.end(), [&](const auto& k) { return k.id == r.id; });
        if (it != reckonRules.end())
            *it = std::move(r);
        else
            reckonRules.push_back(std::move(r));
    }
}

QCoro::Task<void> TableController::loadAreaAllList()
{
    auto read = m_areas->getAllList();
    std::vector<AreaInfoEntity> areas = co_await std::move(read);
    state.areaList.set(std::move(areas));
}

void TableController::getTableReckonRules() { spawn(loadTableReckonRules(), "table charge rules"); }

void TableController::getAreaAllList() { spawn(loadAreaAllList(), "table areas"); }

QCoro::Task<std::optional<TableSubscribeEntity>> TableController::getTableSubscribeInfoById(QString id)
{
    ToastUtils::showLoading();
    auto read = m_reservations->getInfoById(id);
    std::optional<TableSubscribeEntity> r = co_await std::move(read);
    ToastUtils::dismiss();
    co_return r;
}

// ---- Storing a change

bool TableController::commitChange(Change& change, const QString& what, const QString& failureToast)
{
    // The steps run in the order they were added, in one transaction. The functions in
    // change.after, which alter the model in memory, run only once that has succeeded, so a failed
    // change leaves the floor as it was.
    const bool ok = SyncPublish::commitBuilt(
        [&change](SqlConnection& c) {
            std::vector<SyncDataInfoEntity> records;
            for (auto& step : change.steps)
                step(c, records);
            // A silent change writes its rows like any other but sends no records.
            if (change.silent)
                records.clear();
            return records;
        },
        what);
    if (!ok) {
        // The text of a refusal goes before the caller's. When both are empty no toast appears,
        // and the caller has only the false to go by, as takeRelayedMaster does.
        const QString toast = change.refusal->isEmpty() ? failureToast : *change.refusal;
        if (!toast.isEmpty())
            ToastUtils::toastError(toast);
        return false;
    }
    for (auto& f : change.after)
        f();
    return true;
}

std::shared_ptr<MasterOrderChange::Result> TableController::masterInto(Change& change, MasterOrderChange::Edit edit, bool required)
{
    // Still empty when this method returns: the step fills it inside commitChange, and the
    // function added below reads it. The shared pointer keeps it alive for both and for the
    // caller, who must not read it before the commit.
    auto result = std::make_shared<MasterOrderChange::Result>();
    const OrderCalcContext ctx = calcContext();
    // Noted here because the edit is moved into the step just below.
    const bool recomputed = edit.recompute;
    change.steps.push_back([edit = std::move(edit), ctx, result, required, refusal = change.refusal](SqlConnection& c,
                                                                                                    std::vector<SyncDataInfoEntity>& records) {
        try {
            *result = MasterOrderChange::applyIn(c, edit, ctx, records);
        } catch (const MasterOrderChange::Refused& e) {
            *refusal = e.why;
            throw;
        }
        const auto o = result->outcome;
        // With required the whole change fails, and the other steps' writes are rolled back with
        // it. Without it the outcome is merely recorded and the remaining steps go on.
        if (required && (o == MasterOrderChange::Outcome::noMaster || o == MasterOrderChange::Outcome::otherMaster)) {
            *refusal = QStringLiteral("未开台或订单不存在");
            throw std::runtime_error("the table has no such open order");
        }
    });
    change.then([this, result, recomputed] {
        if (!result->changed())
            return;
        // A copy is priced, so the caller's result stays as it was stored.
        OrderEntity shown = result->master;
        // Shown priced as the reload prices it (the time fee until now).
        if (!recomputed && ((shown.tableParty && shown.tableParty->reckonId) || !shown.paymentList.empty()))
            recalc(shown);
        keepOrder(shown);
        refreshTableList();
        if (state.selectedId() == result->master.tableId.value_or(QString()))
            state.actionTable.refresh();
    });
    return result;
}

void TableController::setTableStatusInMemory(const QString& tableId, const QString& status)
{
    // A table's status lives in three places: the whole list, the shown list and the selected
    // table. This sets them all but writes no row, and it neither filters nor counts again;
    // refreshTableList does that.
    for (auto& t : allTableList)
        if (t.id == tableId)
            t.status = status;
    state.tableList.update([&](std::vector<TableInfoEntity>& l) {
        for (auto& t : l)
            if (t.id == tableId)
                t.status = status;
    });
    if (state.selectedId() == tableId)
        state.actionTable.update([&](TableInfoEntity& t) { t.status = status; });
}

void TableController::closeInto(Change& change, const QString& tableId, bool createSync)
{
    // Only adds to the change and writes nothing yet, so that a closing can share its transaction
    // with other steps.
    const TableSqlService* tables = m_tables.get();
    change.write([tables, tableId](SqlConnection&) {
        tables->updateIn(Json{{"status", toStd(kClosed)}}, SqlWhere().eq(QStringLiteral("id"), toStd(tableId)));
    });
    if (createSync) {
        // A table the floor does not know still has its row updated, but no event is published for
        // it.
        if (auto t = tableById(tableId)) {
            t->status = kClosed;
            change.publish(kTableEvent, QStringLiteral("closeTable"), t->toJson());
        }
    }
    change.then([this, tableId, createSync] {
        // Dropped from the map before the selection changes, so that the order no longer counts as
        // waiting when calcWaitOrder next runs.
        tableOrderMap.remove(tableId);
        // Closed in the record; shown reserved while a reservation waits for it today.
        setTableStatusInMemory(tableId, tableSubscribeMap.contains(tableId) ? kSubscribe : kClosed);
        // A closing of this till's own ends what the cashier was doing: nothing stays chosen. One
        // taken from another till (it comes without a record of ours) must not undo a table the
        // cashier has just chosen here: it clears the choice only when it closes that table.
        const bool ownClosing = createSync;
        if (ownClosing ? state.hasSelection() : state.selectedId() == tableId)
            spawn(setActionTable(TableInfoEntity()), "table selection");
    });
}

void TableController::openInto(Change& change, const TableInfoEntity& table)
{
    const QString tableId = table.id.value_or(QString());
    const TableSqlService* tables = m_tables.get();
    change.write([tables, tableId](SqlConnection&) {
        tables->updateIn(Json{{"status", toStd(kOpening)}}, SqlWhere().eq(QStringLiteral("id"), toStd(tableId)));
    });
    // The floor's own entry goes before the caller's copy, which may be older; the caller's is
    // published only when the floor has none.
    TableInfoEntity opened = tableById(tableId).value_or(table);
    opened.status = kOpening;
    change.publish(kTableEvent, QStringLiteral("openTable"), opened.toJson());
    change.then([this, opened, tableId] {
        setTableStatusInMemory(tableId, kOpening);
        // For a table the floor did not have yet, the status call above found nothing to change,
        // so the opened entity is appended.
        if (!tableById(tableId))
            allTableList.push_back(opened);
        spawn(setActionTable(tableById(tableId).value_or(opened)), "table selection");
    });
}

// ---- Closing and reopening

QCoro::Task<bool> TableController::closeTableTask(QString tableId, bool createSync)
{
    auto self = shared_from_this();
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    AsyncMutex::Holder held(m_floor);
    auto close = closeTableLocked(tableId, createSync);
    co_return co_await std::move(close);
}

// Expects m_floor to be held by the caller and does not take it itself; closeTableTask is the way
// in for those who do not hold it.
QCoro::Task<bool> TableController::closeTableLocked(QString tableId, bool createSync)
{
    Change change;
    closeInto(change, tableId, createSync);
    // Added after closeInto's own function and therefore run after it, when the new status and the
    // removed order are in place to be counted.
    change.then([this] { refreshTableList(); });
    co_return commitChange(change, QStringLiteral("closing a table"), QStringLiteral("房台状态保存失败"));
}

// Starts the closing and returns at once, so the caller learns nothing of the outcome; a failed
// commit shows up as a toast. The id is copied into the coroutine, because the caller's string may
// be gone before it has finished.
void TableController::closeTable(const QString& tableId, bool createSync) { spawn([](QPointer<TableController> self, QString id, bool sync) -> QCoro::Task<void> {
        if (!self)
            co_return;
        auto t = self->closeTableTask(id, sync);
        co_await std::move(t);
    }(QPointer<TableController>(this), tableId, createSync), "closing a table"); }

// Stores a master order that another till has sent. False means only that the floor is closed; a
// failed storing throws, so that the caller can tell the two apart.
QCoro::Task<bool> TableController::takeRelayedMaster(OrderEntity order)
{
    auto self = shared_from_this();
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    AsyncMutex::Holder held(m_floor);
    if (isClosed())
        co_return false;
    const OrderCalcContext ctx = calcContext();
    const OrderSqlService* orders = m_orders.get();
    Change change;
    // Mutable, because holdBatches and the pricing alter the captured order before it is written.
    change.steps.push_back([order, ctx, orders](SqlConnection&, std::vector<SyncDataInfoEntity>& records) mutable {
        // The batches as stored now, with this till's own placed meanwhile.
        if (RelayedMasterOrder::holdBatches(order, RelayedMasterOrder::subOrdersIn(order.id))) {
            // Every till now has it so: priced here and sent on, so that the other till and the
            // backend get the whole bill.
            OrderCalcContext at = ctx;
            at.nowMs = Clock::current().nowMs();
            if (!OrderCalcUtils::orderCalc(order, at))
                throw std::runtime_error("the master order could not be recomputed");
            order.updatedAt = at.nowMs;
            SyncDataInfoEntity patch = SyncPublish::record(kOrderEvent, kPatch, order.toJson());
            patch.createdAt = at.nowMs;
            records.push_back(std::move(patch));
        }
        // Written in either case. When holdBatches answers false, the order is stored without
        // being priced here and no record goes out.
        orders->upsertIn(order);
    });
    if (!commitChange(change, QStringLiteral("a master order of another till"), QString()))
        throw std::runtime_error("the master order " + order.id.toStdString() + " of another till was not stored");
    // The model in memory is left alone; the reload asked for here reads the stored row and shows
    // it.
    getAllList();
    co_return true;
}

QCoro::Task<bool> TableController::openTable(TableInfoEntity table)
{
    auto self = shared_from_this();
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    AsyncMutex::Holder held(m_floor);
    const QString tableId = table.id.value_or(QString());
    // Read before the change is put together, because the functions that commitChange calls are
    // plain ones and cannot wait for a query.
    auto read = m_orders->getInfoByTableId(tableId, kOpening);
    std::optional<OrderEntity> order = co_await std::move(read);
    Change change;
    openInto(change, table);
    // Runs after the function openInto added, which may have selected the table before its order
    // was in the map; keepOrder then gives the order to the selection as well. Without a stored
    // order the table is simply shown open, and the next reload lists it among the missing ones.
    change.then([this, order] {
        if (order) {
            // A value captured by a lambda that is not mutable is const, so the pricing needs a
            // copy of its own.
            OrderEntity o = *order;
            recalc(o);
            keepOrder(o);
        }
        refreshTableList();
    });
    co_return commitChange(change, QStringLiteral("opening a table"), QStringLiteral("房台状态保存失败"));
}

