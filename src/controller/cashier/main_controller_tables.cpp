// Held orders, the waiting online-order count, and the cart as a table's sub-order or pre-order:
// attaching a table, placing a batch (merged into the master order, stored and published in one
// transaction), pre-orders and their confirmation, accepted online orders.
#include "common/clock.h"
#include "common/decimal.h"
#include "common/registry.h"
#include "controller/cashier/cashier_dialogs.h"
#include "controller/cashier/cashier_table_hooks.h"
#include "controller/cashier/main_controller.h"
#include "controller/stock/main_stock_controller.h"
#include "model/kitchen_print_entity.h"
#include "service/core/logger_service.h"
#include "service/printer/printer_service.h"
#include "service/sync/sync_data_service.h"
#include "service/sync/sync_publish.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/sub_order_sql_service.h"
#include "utils/order_calc/order_calc_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"

namespace {
// A table write that threw: logged with what failed, the cashier told in their words.
void reportFailure(const QString& what, const std::exception& e, const QString& toast)
{
    LoggerService::log(what + QString::fromUtf8(e.what()));
    ToastUtils::toastError(toast);
}
} // namespace

void MainController::printOrder(const OrderEntity& order, bool kitchen)
{
    // Without a printer service nothing is printed and no error is raised, so the order flow goes
    // on.
    auto* printer = PrinterService::to();
    if (!printer)
        return;
    printer->addCashPrintTask(order);
    if (kitchen) {
        // The callers below print after the order is stored. An exception escaping from here would
        // land in their catch blocks and report a stored order as failed, so a bad kitchen ticket
        // is only logged.
        try {
            printer->addCashPrintTask(PrinterService::kitchenTicketOf(order));
        } catch (const std::exception& e) {
            LoggerService::log(QStringLiteral("kitchen ticket of %1: %2").arg(order.id, QString::fromUtf8(e.what())));
        }
    }
}

// Single way in for edits to a table's master order. When the tables side is registered it carries
// out the change; otherwise the edit is committed directly with this controller's calculation
// context. Either way the caller gets an outcome to act on.
QCoro::Task<MasterOrderChange::Result> MainController::changeMasterOrder(MasterOrderChange::Edit edit, QString what, QString failureToast)
{
    if (auto* tables = CashierTableHooks::find()) {
        auto t = tables->changeMasterOrder(std::move(edit), std::move(what), std::move(failureToast));
        co_return co_await std::move(t);
    }
    MasterOrderChange::Result r = MasterOrderChange::commit(edit, calcContext(), what);
    // A refusal from the edit takes precedence over the caller's general text. If both are empty
    // the failure is left to the caller, with no blank toast.
    if (r.outcome == MasterOrderChange::Outcome::notStored && !(r.refusal.isEmpty() && failureToast.isEmpty()))
        ToastUtils::toastError(r.refusal.isEmpty() ? failureToast : r.refusal);
    co_return r;
}

// ---- Held orders

QCoro::Task<void> MainController::posterOrder()
{
    // A master order with an id means a table is attached, and such a cart cannot be put on hold.
    if (!state.masterOrder.get().id.isEmpty()) {
        ToastUtils::toastInfo(QStringLiteral("房台订单禁止挂单"));
        co_return;
    }
    if (state.actionOrder.get().cartList.empty()) {
        ToastUtils::toastInfo(QStringLiteral("购物车为空，不能挂单"));
        co_return;
    }
    // The controller can be destroyed while a task is suspended; the guarded pointer makes that
    // visible after the await.
    QPointer<MainController> self(this);
    // The order on screen changes its status only once the hold is stored.
    OrderEntity held = state.actionOrder.get();
    held.status = QStringLiteral("poster");
    held.updatedAt = Clock::current().nowMs();
    auto write = orderSqlService->add(held);
    const bool stored = co_await std::move(write);
    // After a failed write the cart and its id stay on screen, which is how updateActionOrder
    // notices that the hold did not happen.
    if (!self || !stored)
        co_return;
    ToastUtils::toastInfo(QStringLiteral("订单挂起成功"));
    // The cart is replaced only now that the held copy is stored, and the list is read afterwards
    // so that it includes the new entry.
    auto fresh = initOrder();
    co_await std::move(fresh);
    auto reload = getPosterOrder();
    co_await std::move(reload);
}

// Reads the held orders from the database and replaces the whole list, so entries that were added
// or deleted both show up.
QCoro::Task<void> MainController::getPosterOrder()
{
    auto read = orderSqlService->getAllListByStatus(QStringLiteral("poster"));
    std::vector<OrderEntity> held = co_await std::move(read);
    state.posterOrderList.set(std::move(held));
}

// Brings a held order back to the screen: any attached table is let go, the current cart is held
// in its place, the held order becomes the active one, and its stored row is deleted last.
QCoro::Task<void> MainController::updateActionOrder(OrderEntity held)
{
    // The first cart line is read further down, so an order without lines has to stop here.
    if (held.cartList.empty())
        co_return;
    QPointer<MainController> self(this);
    if (state.actionOrder.get().id.isEmpty())
        setOrderSerial();
    // posterOrder refuses to hold while a table is attached, so the table must be detached first.
    if (!state.masterOrder.get().id.isEmpty()) {
        auto detach = detachTable();
        co_await std::move(detach);
    }
    if (!self)
        co_return;
    if (!state.actionOrder.get().id.isEmpty()) {
        auto hold = posterOrder();
        co_await std::move(hold);
        if (!self)
            co_return;
        // A cart that could not be held stays; the held order waits in the list.
        if (!state.actionOrder.get().id.isEmpty())
            co_return;
    }
    held.status = QStringLiteral("init");
    held.updatedAt = Clock::current().nowMs();
    // The restored order starts with its first line as the current one.
    held.actionOrderGoods = held.cartList.front().id;
    // The id is copied out because the order is moved into the state before the row is deleted.
    const QString id = held.id;
    if (held.memberId) {
        Json snap = held.memberSnap ? held.memberSnap->toJson() : Json::object();
        // The id always comes from the order itself, over any id in the snapshot. Without a
        // snapshot the member is built from that id alone.
        snap["id"] = held.memberId->toStdString();
        // Member data that cannot be parsed does not stop the order from being restored.
        try {
            MemberInfoEntity m = MemberInfoEntity::fromJson(snap);
            m.userId = held.userId;
            state.memberInfo.set(m);
        } catch (const std::exception&) {
        }
    }
    state.actionOrder.update([&](OrderEntity& o) { o = std::move(held); });
    // The row is removed only after the order is on screen, so the stored copy exists until then.
    // If the deletion fails, neither the success message nor the list reload follows.
    auto del = orderSqlService->delById(id);
    const bool deleted = co_await std::move(del);
    if (!self || !deleted)
        co_return;
    ToastUtils::toastInfo(QStringLiteral("订单激活成功"));
    auto reload = getPosterOrder();
    co_await std::move(reload);
}

// Does no counting itself. Each call starts the debounce interval again, so calls in quick
// succession share one timeout.
void MainController::getWaitOrderNum() { m_waitOrderTimer->start(waitOrderDebounceMs); }

// ---- Tables

void MainController::setMasterOrder(const OrderEntity& master)
{
    state.masterOrder.set(master);
    QMap<QString, double> base;
    // Quantities are summed per product, since one product can stand on several lines: lines of 2
    // and 1.5 give 3.5.
    for (const GoodsCartEntity& l : master.cartList)
        base[l.productId] = Money::add(base.value(l.productId, 0.0), l.number);
    // Both maps start from what the table has already ordered; the base is kept separately from
    // the running counts.
    state.baseGoodsNumber = base;
    state.goodsNumberMap.set(base);
}

QCoro::Task<void> MainController::setTabIndex(int index)
{
    QPointer<MainController> self(this);
    // Recorded before any question is asked, so it is set even if the cashier then stays on the
    // current tab.
    m_tabChosen = true;
    // Only leaving the selling tab with a table attached costs the cart. Without a table the
    // switch happens at once and the cart is kept.
    if (index != state.goodsTabIndex && !state.masterOrder.get().id.isEmpty()) {
        if (!state.actionOrder.get().cartList.empty()) {
            auto* dialogs = CashierDialogs::find();
            // The cart cannot be cleared without asking, so with no dialogs available the tab
            // stays as it is.
            if (!dialogs)
                co_return;
            auto ask = dialogs->confirmDialog(QStringLiteral("切换将清空购物车，要继续吗?"), QStringLiteral("警告"));
            const std::optional<bool> yes = co_await std::move(ask);
            // A dialog closed without an answer gives an empty optional and counts as no.
            if (!self || yes != std::optional<bool>(true))
                co_return;
        }
        auto detach = detachTable();
        co_await std::move(detach);
        if (!self)
            co_return;
    }
    state.tabIndex = index;
    // The stock screen is told after the index is set, so it already finds its tab selected.
    if (index == state.stockTabIndex)
        if (MainStockController* stock = MainStockController::find())
            stock->tabChosen();
}

// Lets go of the table and starts a new order, so the cart goes with it; this is why setTabIndex
// asks first when the cart has lines.
QCoro::Task<void> MainController::detachTable()
{
    state.masterOrder.set(OrderEntity());
    state.baseGoodsNumber.clear();
    auto fresh = initOrder();
    co_await std::move(fresh);
}

// Places a batch on a table: finds the master order, lets the cashier choose one if it does not
// match, commits the merge, then takes sell-out counts, clears the screen and prints. True means
// the batch is on the table, whether from this call or an earlier one.
QCoro::Task<bool> MainController::saveSubOrder(OrderEntity subOrder, SaveSubOrderArgs args)
{
    QPointer<MainController> self(this);
    try {
        CashierTableHooks* tables = CashierTableHooks::find();
        const QString tableId = subOrder.tableId.value_or(QString());
        std::optional<OrderEntity> master;
        if (tables)
            master = tables->masterOrderOfTable(tableId);
        // The lookup goes from the open tables to the local database and then to the cloud, each
        // step taken only if the one before found nothing.
        if (!master) {
            auto local = orderSqlService->getInfoByTableId(tableId, QStringLiteral("opening"));
            master = co_await std::move(local);
        }
        if (!master && tables) {
            auto cloud = tables->searchCloudOrder(tableId);
            co_await std::move(cloud);
            if (!self)
                co_return false;
            // The hooks are looked up again because they may have been unregistered during the
            // wait. The search hands back no order here; its result is read from the tables.
            tables = CashierTableHooks::find();
            if (tables)
                master = tables->masterOrderOfTable(tableId);
        }
        bool isSend = args.isSend;
        // A batch with no masterId fails this comparison too. If the batch names order A while the
        // table now has order B open, it must not be merged into B unasked.
        if (!master || subOrder.masterId != std::optional<QString>(master->id)) {
            if (!args.isClick) {
                ToastUtils::toastError(QStringLiteral("开台信息不匹配"));
                co_return false;
            }
            auto* dialogs = CashierDialogs::find();
            if (!CashierTableHooks::find() || !dialogs)
                co_return false;
            auto pick = dialogs->saveSubOrderToTableDialog(subOrder);
            std::optional<OrderEntity> chosen = co_await std::move(pick);
            if (!self || !chosen)
                co_return false;
            // The batch is readdressed to the chosen table before the edit is built from it.
            // isSend is turned on for this case even if the caller passed false.
            master = std::move(chosen);
            subOrder.tableId = master->tableId;
            subOrder.tableParty = master->tableParty;
            subOrder.masterId = master->id;
            isSend = true;
        }
        // The batch goes onto the master order as it is stored now, with its rows and records.
        MasterOrderChange::Edit edit = MasterOrderChange::placeBatch(subOrder, isSend);
        if (args.alsoWrite || !args.alsoPublish.empty()) {
            // What the caller stores with the batch (an online batch's acceptance) shares its transaction.
            edit.alongside = [base = edit.alongside, write = args.alsoWrite, publish = args.alsoPublish](
                                 const OrderEntity& m, SqlConnection& c, std::vector<SyncDataInfoEntity>& records) {
                // The edit's own step runs first, then the caller's write on the same connection,
                // and the caller's records are appended behind those already collected.
                base(m, c, records);
                if (write)
                    write(c);
                records.insert(records.end(), publish.begin(), publish.end());
            };
        }
        auto place = changeMasterOrder(std::move(edit), QStringLiteral("sub-order"), QStringLiteral("子订单保存失败"));
        const MasterOrderChange::Result placed = co_await std::move(place);
        if (!self)
            co_return false;
        switch (placed.outcome) {
        case MasterOrderChange::Outcome::unchanged:
            // A batch already placed is never merged twice (a repeated push, a second tap).
            LoggerService::log(QStringLiteral("sub-order %1 is already placed; not merged again").arg(subOrder.id));
            // Returning here skips the counts, the clearing and the printing, so a repeat neither
            // counts nor prints the batch a second time.
            co_return true;
        case MasterOrderChange::Outcome::noMaster:
        case MasterOrderChange::Outcome::otherMaster:
            ToastUtils::toastError(QStringLiteral("开台信息不匹配"));
            co_return false;
        // No toast here: changeMasterOrder received the failure text and takes care of the
        // message. The two mismatch outcomes above need their own.
        case MasterOrderChange::Outcome::notStored:
            co_return false;
        case MasterOrderChange::Outcome::changed:
            break;
        }
        subOrder.status = QStringLiteral("closed");
        // Counts are taken only after the merge is stored, so a batch that was refused or failed
        // does not use any up.
        auto count = batchUpdateCheckGoods(subOrder.cartList, false);
        co_await std::move(count);
        if (!self)
            co_return false;
        auto leave = leaveBatchForTable(subOrder.id);
        co_await std::move(leave);
        // Only a till whose isAccept is 1 prints, so other tills placing the batch stay silent.
        if (state.terminalInfo.get().isAccept == 1)
            printOrder(subOrder, true);
        co_return true;
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("placing sub-order failed: "), e, QStringLiteral("子订单数据异常"));
        co_return false;
    }
}

QCoro::Task<void> MainController::leaveBatchForTable(QString batchOrderId)
{
    // A batch that is not the order on screen, such as one arriving by push, must not disturb the
    // cart the cashier is working on.
    if (state.actionOrder.get().id != batchOrderId)
        co_return;
    // Emptied before the switch, because setTabIndex would otherwise ask whether to clear a cart
    // that has just been placed.
    orderUpdate([](OrderEntity& o) { o.cartList.clear(); });
    auto tab = setTabIndex(state.tableTabIndex);
    co_await std::move(tab);
}

QCoro::Task<bool> MainController::saveSubscribeOrder(OrderEntity preOrder)
{
    QPointer<MainController> self(this);
    try {
        preOrder.status = QStringLiteral("subscribe");
        preOrder.productType = QStringLiteral("placeOrder");
        // The record takes its JSON at this point, so status and product type have to be set
        // first.
        SyncDataInfoEntity record = SyncPublish::record(QStringLiteral("subOrderEvent"), QStringLiteral("subscribe"), preOrder.toJson());
        SubOrderSqlService* subs = subOrderSqlService.get();
        // The pre-order row and its sync record go into one commit, so neither is stored without
        // the other.
        const bool ok = SyncPublish::commit([&](SqlConnection&) { subs->insertIn(preOrder); }, {record}, QStringLiteral("pre-order"));
        if (!ok) {
            ToastUtils::toastInfo(QStringLiteral("添加预订单出错"));
            co_return false;
        }
        // The tables are told only after the commit, so they do not show a pre-order that failed
        // to store.
        if (auto* t = CashierTableHooks::find())
            t->addSubscribeOrder(preOrder);
        auto leave = leaveBatchForTable(preOrder.id);
        co_await std::move(leave);
        co_return true;
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("placing a pre-order failed: "), e, QStringLiteral("订单数据异常"));
        co_return false;
    }
}

// Merges a pre-order into the table's open master order. Unlike saveSubOrder, it neither searches
// the cloud nor offers another table: without a matching master order the confirmation is refused.
QCoro::Task<void> MainController::confirmSubscribeOrder(OrderEntity preOrder)
{
    QPointer<MainController> self(this);
    try {
        const QString tableId = preOrder.tableId.value_or(QString());
        std::optional<OrderEntity> master;
        if (auto* t = CashierTableHooks::find())
            master = t->masterOrderOfTable(tableId);
        if (!master) {
            auto local = orderSqlService->getInfoByTableId(tableId, QStringLiteral("opening"));
            master = co_await std::move(local);
            if (!self)
                co_return;
        }
        if (!master || preOrder.masterId != std::optional<QString>(master->id)) {
            ToastUtils::toastError(QStringLiteral("房台未开台或开台信息不匹配"));
            co_return;
        }
        auto confirm = changeMasterOrder(MasterOrderChange::confirmPreOrder(preOrder), QStringLiteral("pre-order confirmation"),
                                         QStringLiteral("订单数据异常"));
        const MasterOrderChange::Result confirmed = co_await std::move(confirm);
        if (!self)
            co_return;
        // Already merged earlier, so the counts and the printing below must not run again.
        if (confirmed.outcome == MasterOrderChange::Outcome::unchanged) {
            LoggerService::log(QStringLiteral("pre-order %1 is already confirmed; not merged again").arg(preOrder.id));
            co_return;
        }
        if (confirmed.outcome == MasterOrderChange::Outcome::noMaster || confirmed.outcome == MasterOrderChange::Outcome::otherMaster) {
            ToastUtils::toastError(QStringLiteral("房台未开台或开台信息不匹配"));
            co_return;
        }
        // What remains here is a change that was not stored, whose message is left to
        // changeMasterOrder.
        if (!confirmed.changed())
            co_return;
        preOrder.status = QStringLiteral("closed");
        // A pre-order takes its sell-out counts when it is issued, like any batch placed.
        auto count = batchUpdateCheckGoods(preOrder.cartList, false);
        co_await std::move(count);
        if (!self)
            co_return;
        // A batch like any other: the accepting till prints it, once (relayed from another till too).
        if (state.terminalInfo.get().isAccept == 1)
            printOrder(preOrder, true);
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("confirming a pre-order failed: "), e, QStringLiteral("订单数据异常"));
    }
}

// Stores an accepted online order as an order of its own, with no table or master order involved.
// Printing waits for the write to succeed, so no ticket goes out for an order that was not saved.
QCoro::Task<bool> MainController::saveNetOrder(OrderEntity order)
{
    try {
        auto write = orderSqlService->add(order);
        const bool stored = co_await std::move(write);
        if (!stored) {
            ToastUtils::toastError(QStringLiteral("订单保存失败"));
            co_return false;
        }
        printOrder(order, true);
        co_return true;
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("storing an online order failed: "), e, QStringLiteral("订单数据异常"));
        co_return false;
    }
}
