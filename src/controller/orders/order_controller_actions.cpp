// The actions on a stored order: cancel, reprint, back checkout (reopening a paid order of the
// shift) and the pick-up check.
#include "common/clock.h"
#include "common/decimal.h"
#include "controller/orders/order_cashier.h"
#include "controller/orders/order_controller.h"
#include "controller/orders/order_table_hooks.h"
#include "model/enums.h"
#include "model/kitchen_print_entity.h"
#include "service/printer/printer_service.h"
#include "service/sync/sync_publish.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql/service/sub_order_sql_service.h"
#include "sql/service/table_sql_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>

namespace {
// The lines of an order as what is left of each (number less what was refunded), for giving
// quantities back to the sell-out limits.
std::vector<GoodsCartEntity> remainingLines(const std::vector<GoodsCartEntity>& lines)
{
    std::vector<GoodsCartEntity> out;
    // Each line is copied, so the order's own cart keeps its numbers.
    for (GoodsCartEntity line : lines) {
        // refundNumber is held as a negative quantity, so adding it takes the refund off: 5 with
        // -2 leaves 3, while 2 with -2 leaves 0 and the line is dropped.
        line.number = Money::add(line.number, line.refundNumber);
        if (line.number <= 0)
            continue;
        // Cleared because number is already the remainder; a reader that added refundNumber again
        // would take the refund off twice.
        line.refundNumber = 0;
        out.push_back(std::move(line));
    }
    return out;
}
} // namespace

// ---- Cancel

QCoro::Task<bool> OrderController::cancelOrder(OrderEntity order)
{
    QPointer<OrderController> self(this);
    ToastUtils::showLoading();
    order.status = enumName(OrderStatus::cancelled);
    order.updatedAt = Clock::current().nowMs();
    // Built after the status and the time are set, so the record carries the order as cancelled,
    // the same as the row written below.
    const auto record = SyncPublish::record(QStringLiteral("orderEvent"), QStringLiteral("cancelled"), order.toJson());
    const bool ok = SyncPublish::commit([&](SqlConnection&) { OrderSqlService().insertIn(order); }, {record},
                                        QStringLiteral("cancelling order ") + order.id);
    // On failure the method leaves before the table, the sell-out counts and the screen are
    // touched, so they still match the stored order.
    if (!ok) {
        ToastUtils::dismiss();
        ToastUtils::toastError(QStringLiteral("撤单失败，请重试"));
        co_return false;
    }
    const QString tableId = order.tableId.value_or(QString());
    // An order without a table skips both steps: there is no table to free and no sell-out count
    // is given back.
    if (!tableId.isEmpty()) {
        // Closing the table is started but not waited for, so its result does not change what this
        // method returns.
        if (OrderTableHooks* tables = OrderTableHooks::find())
            spawn(tables->closeTable(tableId, true), "closing the cancelled order's table");
        // A table order's dishes were counted against the sell-out limits when they were ordered.
        if (const auto c = cashier()) {
            auto give = c->batchUpdateCheckGoods(remainingLines(order.cartList), true);
            co_await std::move(give);
        }
    }
    // Only the screen state depends on the controller. The cancellation is already stored, so the
    // message and the true result follow even if the controller has gone.
    if (self) {
        replaceOrderRow(order);
        state.orderInfo.set(order);
    }
    ToastUtils::dismiss();
    ToastUtils::toastInfo(QStringLiteral("取消订单成功"));
    co_return true;
}

// ---- Reprint

namespace {
bool hasPrinter(std::initializer_list<const char*> kinds)
{
    const PrinterService* printer = PrinterService::to();
    if (!printer)
        return false;
    // One device whose subType equals any of the kinds is enough. Without a printer service the
    // answer is false, so after a true result the callers use PrinterService::to() without testing
    // it again.
    for (const DeviceInfoEntity& d : printer->deviceList())
        for (const char* k : kinds)
            if (d.subType == QLatin1String(k))
                return true;
    return false;
}
} // namespace

bool OrderController::reprintReceipt(const OrderEntity& order)
{
    if (!hasPrinter({"cash"})) {
        ToastUtils::toastInfo(QStringLiteral("您还没有添加打印设备"));
        return false;
    }
    PrinterService::to()->addCashPrintTask(order);
    ToastUtils::toastInfo(QStringLiteral("打印指令已发送"));
    return true;
}

bool OrderController::reprintKitchen(const OrderEntity& order)
{
    // A label printer counts here as well, so a till with only that kind still sends the ticket.
    if (!hasPrinter({"kitchen", "label"})) {
        ToastUtils::toastInfo(QStringLiteral("没有可用的打印设备"));
        return false;
    }
    KitchenPrintEntity ticket = PrinterService::kitchenTicketOf(order);
    // Set on the finished ticket, since this is what marks it as a reprint instead of a new
    // kitchen order.
    ticket.printType = QStringLiteral("repair");
    PrinterService::to()->addCashPrintTask(ticket);
    ToastUtils::toastInfo(QStringLiteral("打印指令已发送"));
    return true;
}

// ---- Back checkout

QCoro::Task<std::vector<OrderEntity>> OrderController::getBackCheckoutOrderList(int page)
{
    return orderSqlService->getBackCheckoutOrderList(page, workStartTime());
}

QCoro::Task<bool> OrderController::backCheckout(OrderEntity order)
{
    QPointer<OrderController> self(this);
    // Copied out first, because order is moved into the reopening method further down.
    const QString tableId = order.tableId.value_or(QString());
    if (!tableId.isEmpty()) {
        TableSqlService tablesSql;
        auto read = tablesSql.getInfoById(tableId);
        const std::optional<TableInfoEntity> table = co_await std::move(read);
        // The table must exist and be closed, otherwise the reopened order could land on a table
        // already in use. The test comes before any write, so a refusal leaves the paid order as
        // it was.
        if (!table || table->status != QLatin1String("closed")) {
            ToastUtils::toastError(QStringLiteral("返结算房台状态异常"));
            co_return false;
        }
        auto t = reopenTableOrder(std::move(order), *table);
        co_return co_await std::move(t);
    }
    auto t = reopenCounterOrder(std::move(order));
    co_return co_await std::move(t);
}

QCoro::Task<bool> OrderController::reopenTableOrder(OrderEntity order, TableInfoEntity table)
{
    QPointer<OrderController> self(this);
    const qint64 now = Clock::current().nowMs();
    // Taken from the untouched order, so this record holds the paid state with its payments; the
    // changes below are made on a copy. Both records get the same time, and the paid state is
    // passed first.
    auto before = SyncPublish::record(QStringLiteral("backCheckoutEvent"), QStringLiteral("patch"), order.toJson());
    before.createdAt = now;

    OrderEntity reopened = order;
    reopened.status = enumName(OrderStatus::opening);
    reopened.paidTime.reset();
    reopened.paymentList.clear();
    reopened.familiarizeId.reset();
    // Only the discounts given on the whole order (isSubOrder 0) are dropped. With entries marked
    // 0, 1 and 0, the middle one stays with the batch it belongs to.
    std::erase_if(reopened.discountAmountList, [](const OrderEntityDiscountAmountList& e) { return e.isSubOrder == 0; });
    // The payments made with the table's batches (prepayments, refunds) stay with the open order.
    auto read = subOrderSqlService->getAllListByMasterId(order.id);
    const std::vector<OrderEntity> subOrders = co_await std::move(read);
    if (!self)
        co_return false;
    for (const OrderEntity& sub : subOrders)
        for (OrderEntityPaymentList p : sub.paymentList) {
            // Each payment is a copy moved over to the main order's id, the same id by which the
            // rows are deleted in the transaction below. Missing amounts become 0 and a missing
            // time becomes now, so the rows are stored with these fields filled.
            p.orderId = order.id;
            if (!p.received)
                p.received = Num(0);
            if (!p.changeFee)
                p.changeFee = Num(0);
            if (!p.createdAt)
                p.createdAt = now;
            p.status = 1;
            reopened.paymentList.push_back(std::move(p));
        }
    // Must come after the loop, or the record would lack the batches' payments that the
    // transaction stores.
    auto after = SyncPublish::record(QStringLiteral("orderEvent"), QStringLiteral("patch"), reopened.toJson());
    after.createdAt = now;
    const bool ok = SyncPublish::commit(
        [&](SqlConnection&) {
            const PaymentListSqlService payments;
            // The delete has to run before the inserts: the new rows carry the same orderId and
            // would be removed along with the old ones.
            payments.deleteIn(SqlWhere().eq(QStringLiteral("orderId"), toStd(order.id)));
            for (const auto& p : reopened.paymentList)
                payments.insertIn(p);
            OrderSqlService().insertIn(reopened);
            SaleStatisticSqlService().deleteLinesIn(order.cartList, order.id);
        },
        {before, after}, QStringLiteral("reopening table order ") + order.id);
    if (!ok) {
        ToastUtils::toastError(QStringLiteral("反结算失败，请重试"));
        co_return false;
    }
    OrderTableHooks* tables = OrderTableHooks::find();
    if (tables) {
        // The table is opened only after the commit, and waited for, so the reloads below start
        // once that call has finished.
        auto open = tables->openTable(table);
        co_await std::move(open);
    }
    // The reopening is stored by now, so the result is true even though the screen can no longer
    // be updated.
    if (!self)
        co_return true;
    const auto c = cashier();
    if (c && !c->onSellingTab()) {
        spawn(onOrderRefresh(), "orders refresh");
        if (tables)
            tables->getAllList();
    }
    // The selling screen's previous-order card would otherwise go on showing this order as
    // settled.
    if (c && c->lastSettledOrderId() == order.id)
        c->clearLastSettledOrder();
    ToastUtils::toastSuccess(QStringLiteral("反结算成功，订单已恢复"));
    co_return true;
}

QCoro::Task<bool> OrderController::reopenCounterOrder(OrderEntity order)
{
    QPointer<OrderController> self(this);
    const qint64 now = Clock::current().nowMs();
    auto before = SyncPublish::record(QStringLiteral("backCheckoutEvent"), QStringLiteral("patch"), order.toJson());
    before.createdAt = now;
    OrderEntity held = order;
    // A counter order becomes a held order instead of an open one. It has no table batches to keep
    // anything for, so all its payments and discounts are cleared, not just some as in
    // reopenTableOrder.
    held.status = enumName(OrderStatus::poster);
    held.paidTime.reset();
    held.paymentList.clear();
    held.discountAmountList.clear();
    auto after = SyncPublish::record(QStringLiteral("orderEvent"), QStringLiteral("patch"), held.toJson());
    after.createdAt = now;
    const bool ok = SyncPublish::commit(
        [&](SqlConnection&) {
            // The held order, the removal of its payments and the removal of its statistics lines
            // stand or fall together, so a failure leaves the sale fully paid and counted.
            OrderSqlService().insertIn(held);
            PaymentListSqlService().deleteIn(SqlWhere().eq(QStringLiteral("orderId"), toStd(order.id)));
            SaleStatisticSqlService().deleteLinesIn(order.cartList, order.id);
        },
        {before, after}, QStringLiteral("reopening order ") + order.id);
    if (!ok) {
        ToastUtils::toastError(QStringLiteral("反结算失败，请重试"));
        co_return false;
    }
    if (!self)
        co_return true;
    // After the waits below only c, order and free functions are used, no members of the
    // controller, so self is not tested again.
    const auto c = cashier();
    if (c && !c->onSellingTab())
        spawn(onOrderRefresh(), "orders refresh");
    if (c) {
        // Waited for before the message, so the held orders have been reloaded when the clerk
        // reads that the order is held.
        auto held = c->getPosterOrder();
        co_await std::move(held);
    }
    ToastUtils::toastSuccess(QStringLiteral("反结算成功，订单被挂起"));
    if (c) {
        // Only what was not refunded goes back to the sell-out limits. reopenTableOrder has no
        // such step, as the dishes stay ordered at their table.
        auto give = c->batchUpdateCheckGoods(remainingLines(order.cartList), true);
        co_await std::move(give);
    }
    if (c && c->lastSettledOrderId() == order.id)
        c->clearLastSettledOrder();
    co_return true;
}

// ---- Pick-up check

QCoro::Task<std::vector<OrderEntity>> OrderController::getPickupOrderListByCode(QString code)
{
    return orderSqlService->getPickupOrderListByCode(std::move(code));
}

QCoro::Task<bool> OrderController::orderPickupConfirm(OrderEntity order)
{
    ToastUtils::showLoading();
    order.claimStatus = 1;
    order.updatedAt = Clock::current().nowMs();
    // Built after claimStatus and updatedAt are set, so the record and the row agree.
    const auto record = SyncPublish::record(QStringLiteral("orderEvent"), QStringLiteral("claim"), order.toJson());
    const bool ok = SyncPublish::commit([&](SqlConnection&) { OrderSqlService().insertIn(order); }, {record},
                                        QStringLiteral("pick-up of order ") + order.id);
    // The overlay goes in both cases, before either message. The lists and the shown order in
    // memory are not changed here, so the caller has the returned value to act on.
    ToastUtils::dismiss();
    if (ok)
        ToastUtils::toastSuccess(QStringLiteral("操作成功"));
    else
        ToastUtils::toastError(QStringLiteral("操作失败，请重试"));
    co_return ok;
}
