// Online orders: the list of the online orders page, acceptance by the cashier and refusal.
#include "common/app_ver_type.h"
#include "common/clock.h"
#include "controller/orders/order_cashier.h"
#include "controller/orders/order_controller.h"
#include "controller/orders/order_table_hooks.h"
#include "controller/orders/refund_order_builder.h"
#include "model/enums.h"
#include "service/core/logger_service.h"
#include "service/sync/sync_data_service.h"
#include "service/sync/sync_publish.h"
#include "sql/service/net_order_sql_service.h"
#include "sql/sql_where.h"
#include "utils/async_utils.h"
#include "utils/order_calc/order_calc_context.h"
#include "utils/toast_utils.h"
#include <QPointer>
#include <stdexcept>

namespace {
// Shown wherever an order turns out not to wait any more: at the checks made before the work
// starts, and when the claim inside a transaction is lost.
const QString kTaken = QStringLiteral("该订单已处理");

// A master order id marks the order as a batch of dishes for a table. An absent id and an empty
// one both mean a plain online order.
bool isTableBatch(const OrderEntity& order) { return !order.masterId.value_or(QString()).isEmpty(); }

// Thrown inside a transaction when the order no longer waits: rolls the change back.
struct NoLongerWaiting : std::runtime_error {
    NoLongerWaiting() : std::runtime_error("the online order no longer waits") {}
};
} // namespace

QCoro::Task<void> OrderController::onNetOrderRefresh()
{
    NetOrderSqlService* sql = netOrderSqlService.get();
    auto t = netOrderRefreshController.refresh([sql](int page) { return sql->getList(page); });
    co_await std::move(t);
}

// Uses the same page query as onNetOrderRefresh through the same refresh controller, so a change
// to the query has to be made in both.
QCoro::Task<void> OrderController::getNetOrderList()
{
    NetOrderSqlService* sql = netOrderSqlService.get();
    auto t = netOrderRefreshController.loadMore([sql](int page) { return sql->getList(page); });
    co_await std::move(t);
}

OrderEntity OrderController::setNetOrderInfo(OrderEntity order)
{
    state.netOrderInfo.set(order);
    return order;
}

// Drops a row with the same id before inserting, so an order that arrives twice is listed once and
// moves to the top with its newest content.
void OrderController::insertNetOrder(const OrderEntity& order)
{
    state.netOrderList.update([&](std::vector<OrderEntity>& rows) {
        std::erase_if(rows, [&](const OrderEntity& o) { return o.id == order.id; });
        rows.insert(rows.begin(), order);
    });
}

// Brings the page in line with a change that is already stored. An order that is not in the loaded
// rows leaves the list as it is, and the detail panel changes only if it shows this very order.
void OrderController::replaceNetOrderRow(const OrderEntity& order)
{
    const auto& list = state.netOrderList.get();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == order.id) {
            // The index comes from the list as it was just read, so the loop has to stop after
            // this one update.
            state.netOrderList.update([&](std::vector<OrderEntity>& rows) { rows[i] = order; });
            break;
        }
    if (state.netOrderInfo.get().id == order.id)
        state.netOrderInfo.set(order);
}

// Entry point of an acceptance: drops orders that no longer wait, checks that the shop's business
// mode can serve the order, then hands it to updateWaitOrder (table batch) or acceptPlainNetOrder
// (all else).
QCoro::Task<void> OrderController::acceptNetOrder(OrderEntity order)
{
    QPointer<OrderController> self(this);
    // Only a closed, unhandled order without a refund can be taken. This looks at the caller's
    // copy, which may be stale, so the paths below still have to handle an order that was taken
    // meanwhile.
    if (order.isHandle != 0 || order.status != enumName(OrderStatus::closed) || order.refundAmount != 0) {
        ToastUtils::toastInfo(kTaken);
        co_return;
    }
    // The local order (or sub-order) made from it counts from the moment it is taken.
    order.createdAt = Clock::current().nowMs();
    // The signed-in cashier's shop decides the mode; the sync engine's value stands in when there
    // is no cashier or its shop has no mode.
    const auto c = cashier();
    QString mode = c ? c->shop().registerType : QString();
    if (mode.isEmpty())
        if (SyncDataService* engine = SyncDataService::to())
            mode = engine->registerType;
    const bool restaurant = mode == enumName(AppVerType::restaurant);
    // A batch is merged into a table's order, so only the restaurant mode can take it. In the
    // other modes the order stays waiting and the cashier is told to refuse it.
    if (isTableBatch(order)) {
        if (restaurant) {
            auto t = updateWaitOrder(order);
            co_await std::move(t);
        } else {
            ToastUtils::toastInfo(QStringLiteral("当前经营模式不能接房台订单，请退单"));
        }
    } else if (mode == enumName(AppVerType::munchies) && order.sendType != enumName(OrderSendType::takeaway) &&
               order.sendType != enumName(OrderSendType::takeself) && order.sendType != enumName(OrderSendType::munchies)) {
        ToastUtils::toastInfo(QStringLiteral("快餐模式只接外卖、自提和快餐订单，请退单"));
    } else {
        auto t = acceptPlainNetOrder(order);
        co_await std::move(t);
    }
    // Reached after a mode refusal as well as after an attempt to accept, so the list is read
    // again in each case. The refresh is started without waiting for it.
    if (self)
        spawn(onNetOrderRefresh(), "online orders refresh");
}

// The sync service does the acceptance and reports one of three results; this method only supplies
// the sell-out step and shows the outcome. The row and the count of waiting orders change only on
// accepted.
QCoro::Task<void> OrderController::acceptPlainNetOrder(OrderEntity order)
{
    QPointer<OrderController> self(this);
    ToastUtils::showLoading();
    // The lambda captures nothing and takes the lines by value, so all it needs lives in its own
    // coroutine frame while it is suspended. Without a cashier the step does nothing.
    auto countSoldOut = [](std::vector<GoodsCartEntity> lines) -> QCoro::Task<void> {
        if (const auto c = OrderCashier::find()) {
            auto t = c->batchUpdateCheckGoods(std::move(lines), false);
            co_await std::move(t);
        }
    };
    auto accept = SyncDataService::acceptOnlineOrder(order, true, countSoldOut);
    const SyncDataService::OnlineAccept result = co_await std::move(accept);
    // Comes before the check of self, so the loading display ends even if the controller went away
    // during the wait.
    ToastUtils::dismiss();
    if (!self)
        co_return;
    switch (result) {
    case SyncDataService::OnlineAccept::accepted:
        if (const auto c = cashier())
            c->getWaitOrderNum();
        // Marks the local copy as handled so that the replaced row no longer shows as waiting.
        order.isHandle = 1;
        replaceNetOrderRow(order);
        ToastUtils::toastSuccess(QStringLiteral("接单成功"));
        break;
    case SyncDataService::OnlineAccept::alreadyHandled:
        ToastUtils::toastInfo(kTaken);
        break;
    case SyncDataService::OnlineAccept::failed:
        ToastUtils::toastError(QStringLiteral("订单保存失败"));
        break;
    }
}

// Takes a table batch by merging it into the table's order through the cashier's saveSubOrder.
// Marking the batch as handled and queuing its acceptance travel along in Together, so the merge
// cannot succeed without them.
QCoro::Task<void> OrderController::updateWaitOrder(OrderEntity order)
{
    QPointer<OrderController> self(this);
    // An order without a master order has no table order to merge into and takes the plain path.
    if (!isTableBatch(order)) {
        auto t = acceptPlainNetOrder(order);
        co_await std::move(t);
        co_return;
    }
    if (order.tableId.value_or(QString()).isEmpty()) {
        ToastUtils::dismiss();
        ToastUtils::toastInfo(QStringLiteral("房台订单缺少房台，无法接单"));
        co_return;
    }
    const auto c = cashier();
    if (!c)
        co_return;
    // Taken, merged and its acceptance queued in one transaction: a till that dies meanwhile
    // leaves the batch waiting (offered again), never taken without being merged or accepted.
    // A second tap finds it taken (the claim refuses the whole), so it is never merged twice.
    const QString id = order.id;
    try {
        // Taken already (an earlier tap, the engine): not offered to a table again.
        if (NetOrderSqlService().countIn(SqlWhere().eq(QStringLiteral("id"), toStd(id)).eq(QStringLiteral("isHandle"), 0)) == 0) {
            ToastUtils::toastInfo(kTaken);
            co_return;
        }
    } catch (const std::exception& e) {
        // A failed read does not stop the acceptance: the conditional update in together.writes
        // still decides whether the batch can be taken.
        LoggerService::log(QStringLiteral("reading online batch %1 failed: %2").arg(id, QString::fromUtf8(e.what())));
    }
    // Shared because the lambda is moved into saveSubOrder, while this coroutine still has to read
    // the flag afterwards.
    auto taken = std::make_shared<bool>(false);
    OrderCashier::Together together;
    together.writes = [id, taken](SqlConnection&) {
        // Updates the row only while it still waits; a false result means that someone else has
        // taken it.
        if (!NetOrderSqlService().updateWaitingIn(id, Json{{"isHandle", 1}})) {
            *taken = true;
            // The exception is what undoes the merge; returning normally would let the rest of the
            // transaction be committed.
            throw NoLongerWaiting();
        }
    };
    together.records = {SyncDataService::acceptanceRecord(order, true)};
    auto save = c->saveSubOrder(order, std::move(together));
    const bool merged = co_await std::move(save);
    // Nothing on the page has been touched yet, so a failed save needs no undoing here. The flag
    // tells a lost claim from other failures.
    if (!merged) {
        if (*taken)
            ToastUtils::toastInfo(kTaken);
        co_return;
    }
    ToastUtils::showLoading();
    OrderTableHooks* tables = OrderTableHooks::find();
    if (tables)
        tables->getAllList();
    if (!self)
        co_return;
    auto tab = c->showOrdersTab();
    co_await std::move(tab);
    c->getWaitOrderNum();
    // The transaction changed the stored row only, so this copy gets the same mark before it
    // replaces the row on the page.
    order.isHandle = 1;
    replaceNetOrderRow(order);
    if (tables)
        if (const auto table = tables->tableById(order.tableId.value_or(QString())))
            tables->setActionTable(*table);
    ToastUtils::dismiss();
    ToastUtils::toastSuccess(QStringLiteral("接单成功"));
}

// Refuses a waiting order and returns its money: builds the refund, then cancels the order and
// queues the records in one commit. True means the refusal is stored, even if the controller is
// gone by then.
QCoro::Task<bool> OrderController::refundNetOrder(OrderEntity order)
{
    QPointer<OrderController> self(this);
    ToastUtils::showLoading();
    std::optional<OrderEntity> refund;
    try {
        // No new serial number is drawn, because the refusal carries the serial number of the
        // refused order. Building it throws when the clerk has no employee record or the shop has
        // no id.
        RefundOrderOrigin origin = refundOrigin(false);
        refund = RefundOrderBuilder::refusal(order, origin, OrderCalcContext::current());
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("refusing an online order failed: ") + QString::fromUtf8(e.what()));
        ToastUtils::dismiss();
        ToastUtils::toastError(QStringLiteral("操作失败"));
        co_return false;
    }
    if (!refund) { // the calculation showed its error
        ToastUtils::dismiss();
        co_return false;
    }
    // The cancelled order as it is published and shown. Its status, isHandle and refundAmount must
    // match the values written to the stored row below.
    OrderEntity refused = order;
    refused.status = enumName(OrderStatus::cancelled);
    refused.isHandle = -1;
    refused.refundAmount = refund->refundAmount;
    for (GoodsCartEntity& line : refused.cartList)
        line.refundNumber = line.number;

    const bool batch = isTableBatch(order);
    const QString type = batch ? QStringLiteral("subOrderEvent") : QStringLiteral("orderEvent");
    // Every refusal ends with the record of a batch's acceptance, a plain online order's too: the
    // backend reads it after the cancelled order as the order let go of.
    std::vector<SyncDataInfoEntity> records{SyncPublish::record(type, QStringLiteral("refund"), refund->toJson()),
                                            SyncPublish::record(type, QStringLiteral("patch"), refused.toJson()),
                                            SyncDataService::acceptanceRecord(refused, true)};
    // The refund and the cancelled order share one time stamp; the acceptance record keeps the one
    // it was made with.
    const qint64 now = Clock::current().nowMs();
    records[0].createdAt = now;
    records[1].createdAt = now;
    const Json values{{"status", toStd(refused.status)}, {"isHandle", -1}, {"refundAmount", refused.refundAmount}};
    bool taken = false;
    // The commit returns its result directly, so plain references to locals suffice here, unlike
    // the shared flag in updateWaitOrder.
    const bool ok = SyncPublish::commit(
        [&](SqlConnection&) {
            // The same conditional update as in updateWaitOrder, so of an acceptance and a refusal
            // of one batch only the first takes effect.
            if (!NetOrderSqlService().updateWaitingIn(order.id, values)) {
                taken = true;
                throw NoLongerWaiting();
            }
        },
        records, QStringLiteral("refusing online order ") + order.id);
    ToastUtils::dismiss();
    if (!ok) {
        // Tells an order that was handled meanwhile from a write that failed; in both cases
        // nothing was changed.
        if (taken)
            ToastUtils::toastInfo(kTaken);
        else
            ToastUtils::toastError(QStringLiteral("操作失败"));
        co_return false;
    }
    if (!self)
        co_return true;
    ToastUtils::toastSuccess(QStringLiteral("操作成功"));
    if (const auto c = cashier())
        c->getWaitOrderNum();
    replaceNetOrderRow(refused);
    co_return true;
}
