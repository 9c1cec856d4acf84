// Held orders, the waiting online-order count, and the cart as a table's sub-order or pre-order:
// attaching a table, placing a batch (merged into the master order, stored and published in one
// transaction), pre-orders and their confirmation, accepted online orders.
#include "common/clock.h"
#include "common/decimal.h"
#include "common/registry.h"
#include "controller/cashier/cashier_dialogs.h"
#include "controller/cashier/cashier_table_hooks.h"
#include "controller/cashier/main_controller.h"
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
// The master order's lines with the batch's merged in by line id: a known id adds its numbers,
// a new id is appended.
void mergeLines(OrderEntity& master, const std::vector<GoodsCartEntity>& lines)
{
    for (const GoodsCartEntity& line : lines) {
        bool found = false;
        for (GoodsCartEntity& m : master.cartList)
            if (m.id == line.id) {
                m.number = Money::add(m.number, line.number);
                m.refundNumber = Money::add(m.refundNumber, line.refundNumber);
                found = true;
                break;
            }
        if (!found)
            master.cartList.push_back(line);
    }
}
} // namespace

void MainController::printOrder(const OrderEntity& order, bool kitchen)
{
    auto* printer = PrinterService::to();
    if (!printer)
        return;
    printer->addCashPrintTask(order);
    if (kitchen) {
        try {
            printer->addCashPrintTask(KitchenPrintEntity::fromJson(order.toJson()));
        } catch (const std::exception& e) {
            LoggerService::log(QStringLiteral("kitchen ticket of %1: %2").arg(order.id, QString::fromUtf8(e.what())));
        }
    }
}

// ---- Held orders

QCoro::Task<void> MainController::posterOrder()
{
    if (!state.masterOrder.get().id.isEmpty()) {
        ToastUtils::toastInfo(QStringLiteral("房台订单禁止挂单"));
        co_return;
    }
    if (state.actionOrder.get().cartList.empty()) {
        ToastUtils::toastInfo(QStringLiteral("购物车为空，不能挂单"));
        co_return;
    }
    QPointer<MainController> self(this);
    // The order on screen changes its status only once the hold is stored.
    OrderEntity held = state.actionOrder.get();
    held.status = QStringLiteral("poster");
    held.updatedAt = Clock::current().nowMs();
    auto write = orderSqlService->add(held);
    const bool stored = co_await std::move(write);
    if (!self || !stored)
        co_return;
    ToastUtils::toastInfo(QStringLiteral("订单挂起成功"));
    auto fresh = initOrder();
    co_await std::move(fresh);
    auto reload = getPosterOrder();
    co_await std::move(reload);
}

QCoro::Task<void> MainController::getPosterOrder()
{
    auto read = orderSqlService->getAllListByStatus(QStringLiteral("poster"));
    std::vector<OrderEntity> held = co_await std::move(read);
    state.posterOrderList.set(std::move(held));
}

QCoro::Task<void> MainController::updateActionOrder(OrderEntity held)
{
    if (held.cartList.empty())
        co_return;
    QPointer<MainController> self(this);
    if (state.actionOrder.get().id.isEmpty())
        setOrderSerial();
    if (!state.masterOrder.get().id.isEmpty()) {
        state.masterOrder.set(OrderEntity());
        state.baseGoodsNumber.clear();
        auto fresh = initOrder();
        co_await std::move(fresh);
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
    held.actionOrderGoods = held.cartList.front().id;
    const QString id = held.id;
    if (held.memberId) {
        Json snap = held.memberSnap ? held.memberSnap->toJson() : Json::object();
        snap["id"] = held.memberId->toStdString();
        try {
            MemberInfoEntity m = MemberInfoEntity::fromJson(snap);
            m.userId = held.userId;
            state.memberInfo.set(m);
        } catch (const std::exception&) {
        }
    }
    state.actionOrder.update([&](OrderEntity& o) { o = std::move(held); });
    auto del = orderSqlService->delById(id);
    const bool deleted = co_await std::move(del);
    if (!self || !deleted)
        co_return;
    ToastUtils::toastInfo(QStringLiteral("订单激活成功"));
    auto reload = getPosterOrder();
    co_await std::move(reload);
}

void MainController::getWaitOrderNum() { m_waitOrderTimer->start(waitOrderDebounceMs); }

// ---- Tables

void MainController::setMasterOrder(const OrderEntity& master)
{
    state.masterOrder.set(master);
    QMap<QString, double> base;
    for (const GoodsCartEntity& l : master.cartList)
        base[l.productId] = Money::add(base.value(l.productId, 0.0), l.number);
    state.baseGoodsNumber = base;
    state.goodsNumberMap.set(base);
}

QCoro::Task<void> MainController::setTabIndex(int index)
{
    QPointer<MainController> self(this);
    m_tabChosen = true;
    if (index != state.goodsTabIndex && !state.masterOrder.get().id.isEmpty()) {
        if (!state.actionOrder.get().cartList.empty()) {
            auto* dialogs = CashierDialogs::find();
            if (!dialogs)
                co_return;
            auto ask = dialogs->confirmDialog(QStringLiteral("切换将清空购物车，要继续吗?"), QStringLiteral("警告"));
            const std::optional<bool> yes = co_await std::move(ask);
            if (!self || yes != std::optional<bool>(true))
                co_return;
        }
        state.masterOrder.set(OrderEntity());
        state.baseGoodsNumber.clear();
        auto fresh = initOrder();
        co_await std::move(fresh);
        if (!self)
            co_return;
    }
    state.tabIndex = index;
}

QCoro::Task<bool> MainController::saveSubOrder(OrderEntity subOrder, SaveSubOrderArgs args)
{
    QPointer<MainController> self(this);
    try {
        CashierTableHooks* tables = CashierTableHooks::find();
        const QString tableId = subOrder.tableId.value_or(QString());
        std::optional<OrderEntity> master;
        if (tables)
            master = tables->masterOrderOfTable(tableId);
        if (!master) {
            auto local = orderSqlService->getInfoByTableId(tableId, QStringLiteral("opening"));
            master = co_await std::move(local);
        }
        if (!master && tables) {
            auto cloud = tables->searchCloudOrder(tableId);
            co_await std::move(cloud);
            if (!self)
                co_return false;
            tables = CashierTableHooks::find();
            if (tables)
                master = tables->masterOrderOfTable(tableId);
        }
        bool isSend = args.isSend;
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
            master = std::move(chosen);
            subOrder.tableId = master->tableId;
            subOrder.tableParty = master->tableParty;
            subOrder.masterId = master->id;
            isSend = true;
        }
        // A batch already placed is never merged twice (a repeated push, a second tap).
        auto already = subOrderSqlService->getInfoById(subOrder.id);
        const std::optional<OrderEntity> stored = co_await std::move(already);
        if (!self)
            co_return false;
        if (stored && stored->status == QLatin1String("closed")) {
            LoggerService::log(QStringLiteral("sub-order %1 is already placed; not merged again").arg(subOrder.id));
            co_return true;
        }

        subOrder.status = QStringLiteral("closed");
        OrderEntity merged = *master;
        mergeLines(merged, subOrder.cartList);
        const qint64 now = Clock::current().nowMs();
        std::vector<OrderEntityPaymentList> payments;
        for (OrderEntityPaymentList p : subOrder.paymentList) {
            p.orderId = merged.id;
            if (!p.received)
                p.received = p.amount;
            if (!p.changeFee)
                p.changeFee = Num(0);
            merged.paymentList.push_back(p);
            payments.push_back(p);
        }
        merged.discountAmountList.insert(merged.discountAmountList.end(), subOrder.discountAmountList.begin(), subOrder.discountAmountList.end());
        OrderCalcContext ctx = calcContext();
        ctx.nowMs = now;
        if (!OrderCalcUtils::orderCalc(merged, ctx))
            throw std::runtime_error("the master order could not be recomputed");
        merged.updatedAt = now;

        // The batch, its payments, the recomputed master and their records: one transaction.
        std::vector<SyncDataInfoEntity> records;
        records.push_back(SyncPublish::record(QStringLiteral("orderEvent"), QStringLiteral("patch"), merged.toJson()));
        if (isSend)
            records.push_back(SyncPublish::record(QStringLiteral("subOrderEvent"), QStringLiteral("closed"), subOrder.toJson()));
        records.insert(records.end(), args.alsoPublish.begin(), args.alsoPublish.end());
        for (auto& r : records)
            r.createdAt = now;
        SubOrderSqlService* subs = subOrderSqlService.get();
        OrderSqlService* orders = orderSqlService.get();
        PaymentListSqlService* paymentRows = paymentListSqlService.get();
        const bool ok = SyncPublish::commit(
            [&](SqlConnection& c) {
                subs->insertIn(subOrder);
                for (const auto& p : payments)
                    paymentRows->insertIn(p);
                orders->upsertIn(merged);
                if (args.alsoWrite)
                    args.alsoWrite(c);
            },
            records, QStringLiteral("sub-order"));
        if (!ok) {
            ToastUtils::toastError(QStringLiteral("子订单保存失败"));
            co_return false;
        }
        auto count = batchUpdateCheckGoods(subOrder.cartList, false);
        co_await std::move(count);
        if (!self)
            co_return false;
        if (auto* t = CashierTableHooks::find())
            t->putMasterOrder(merged);
        auto leave = leaveBatchForTable(subOrder.id);
        co_await std::move(leave);
        if (state.terminalInfo.get().isAccept == 1)
            printOrder(subOrder, true);
        co_return true;
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("placing sub-order failed: ") + QString::fromUtf8(e.what()));
        ToastUtils::toastError(QStringLiteral("子订单数据异常"));
        co_return false;
    }
}

QCoro::Task<void> MainController::leaveBatchForTable(QString batchOrderId)
{
    if (state.actionOrder.get().id != batchOrderId)
        co_return;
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
        SyncDataInfoEntity record = SyncPublish::record(QStringLiteral("subOrderEvent"), QStringLiteral("subscribe"), preOrder.toJson());
        SubOrderSqlService* subs = subOrderSqlService.get();
        const bool ok = SyncPublish::commit([&](SqlConnection&) { subs->insertIn(preOrder); }, {record}, QStringLiteral("pre-order"));
        if (!ok) {
            ToastUtils::toastInfo(QStringLiteral("添加预订单出错"));
            co_return false;
        }
        if (auto* t = CashierTableHooks::find())
            t->addSubscribeOrder(preOrder);
        auto leave = leaveBatchForTable(preOrder.id);
        co_await std::move(leave);
        co_return true;
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("placing a pre-order failed: ") + QString::fromUtf8(e.what()));
        ToastUtils::toastError(QStringLiteral("订单数据异常"));
        co_return false;
    }
}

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
        auto already = subOrderSqlService->getInfoById(preOrder.id);
        const std::optional<OrderEntity> stored = co_await std::move(already);
        if (!self)
            co_return;
        if (stored && stored->status == QLatin1String("closed")) {
            LoggerService::log(QStringLiteral("pre-order %1 is already confirmed; not merged again").arg(preOrder.id));
            co_return;
        }
        preOrder.status = QStringLiteral("closed");
        OrderEntity merged = *master;
        mergeLines(merged, preOrder.cartList);
        const qint64 now = Clock::current().nowMs();
        OrderCalcContext ctx = calcContext();
        ctx.nowMs = now;
        if (!OrderCalcUtils::orderCalc(merged, ctx))
            throw std::runtime_error("the master order could not be recomputed");
        merged.updatedAt = now;
        std::vector<SyncDataInfoEntity> records{SyncPublish::record(QStringLiteral("orderEvent"), QStringLiteral("patch"), merged.toJson()),
                                                SyncPublish::record(QStringLiteral("subOrderEvent"), QStringLiteral("closed"), preOrder.toJson())};
        for (auto& r : records)
            r.createdAt = now;
        SubOrderSqlService* subs = subOrderSqlService.get();
        OrderSqlService* orders = orderSqlService.get();
        const bool ok = SyncPublish::commit(
            [&](SqlConnection&) {
                orders->upsertIn(merged);
                subs->upsertIn(preOrder);
            },
            records, QStringLiteral("pre-order confirmation"));
        if (!ok) {
            ToastUtils::toastError(QStringLiteral("订单数据异常"));
            co_return;
        }
        if (auto* t = CashierTableHooks::find())
            t->showMasterOrder(merged);
        // A pre-order takes its sell-out counts when it is issued, like any batch placed.
        auto count = batchUpdateCheckGoods(preOrder.cartList, false);
        co_await std::move(count);
        if (!self)
            co_return;
        printOrder(preOrder, true);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("confirming a pre-order failed: ") + QString::fromUtf8(e.what()));
        ToastUtils::toastError(QStringLiteral("订单数据异常"));
    }
}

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
        LoggerService::log(QStringLiteral("storing an online order failed: ") + QString::fromUtf8(e.what()));
        ToastUtils::toastError(QStringLiteral("订单数据异常"));
        co_return false;
    }
}
