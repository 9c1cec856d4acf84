// Refunds of an open table's order (a dish of the master order, a whole batch, a refund from
// another till) and the pre-orders of a table (reload, cancel, pre-settlement bill).
#include "common/clock.h"
#include "common/decimal.h"
#include "controller/cashier/main_controller.h"
#include "controller/tables/table_controller.h"
#include "controller/tables/table_controller_change.h"
#include "controller/tables/table_order_rules.h"
#include "model/enums.h"
#include "model/kitchen_print_entity.h"
#include "service/core/logger_service.h"
#include "service/printer/printer_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/sub_order_sql_service.h"
#include "sql/sql_where.h"
#include "utils/async_utils.h"
#include "utils/order_calc/order_calc_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"

using namespace table_ops;

namespace {
const QString kRefund = QStringLiteral("refund");
const QString kRefundFailed = QStringLiteral("退单失败，请重试");

// The refunded quantity of each line as a positive number, for the sell-out counts.
std::vector<GoodsCartEntity> givenBack(const std::vector<GoodsCartEntity>& lines)
{
    // Works on a copy of each line, so the refund's own cart keeps its signs. A refundNumber of -2
    // comes out as number 2, and a line with refundNumber 0 is left out.
    std::vector<GoodsCartEntity> r;
    for (GoodsCartEntity l : lines) {
        l.number = std::abs(l.refundNumber);
        if (l.number > 0)
            r.push_back(std::move(l));
    }
    return r;
}

// The refund booked on the batch it refunds: quantities, refund amount and what is left to pay.
void bookOnSubOrder(OrderEntity& sub, const OrderEntity& refund, qint64 now)
{
    // Lines are matched by id. A refund line the batch does not have changes no quantity here,
    // while the refund amount below is added as a whole.
    for (const GoodsCartEntity& r : refund.cartList) {
        auto it = std::find_if(sub.cartList.begin(), sub.cartList.end(), [&](const GoodsCartEntity& l) { return l.id == r.id; });
        if (it != sub.cartList.end())
            it->refundNumber = Money::add(it->refundNumber, r.refundNumber);
    }
    sub.refundAmount = Money::add(sub.refundAmount, refund.refundAmount);
    // The refund amount is negative, so it is added: a payAmount of 50 with refunds of -20 leaves
    // 30. Refunds beyond payAmount leave 0 rather than a negative amount.
    sub.amount = std::max(0.0, Money::add(sub.payAmount.toDouble(), sub.refundAmount));
    sub.updatedAt = now;
}
} // namespace

// A refund order applied to its table's master order as stored (none open: nothing to do). Its
// payment rows join the master's.
void TableController::applyRefundToMaster(const OrderEntity& refund, Change& change)
{
    // The edit has two halves that belong together: apply changes the master order object, and
    // alongside inserts the matching payment rows. Each lambda captures the refund by value, so
    // neither depends on the caller's object when it runs.
    MasterOrderChange::Edit e;
    e.tableId = refund.tableId.value_or(QString());
    e.apply = [refund](OrderEntity& master, SqlConnection&) {
        TableOrderRules::takeRefundOffMaster(master.cartList, refund.cartList);
        // Each payment is copied and pointed at the master before it joins the list; the refund
        // keeps its own rows as they were.
        for (OrderEntityPaymentList p : refund.paymentList) {
            p.orderId = master.id;
            master.paymentList.push_back(p);
        }
        master.discountAmountList.insert(master.discountAmountList.end(), refund.discountAmountList.begin(), refund.discountAmountList.end());
        return true;
    };
    // A bare pointer to a service the controller owns, so the change must run while the controller
    // is alive.
    const PaymentListSqlService* payments = m_payments.get();
    e.alongside = [refund, payments](const OrderEntity& master, SqlConnection&, std::vector<SyncDataInfoEntity>&) {
        // The orderId has to be set again here: this lambda holds its own copy of the refund,
        // which the loop in apply did not touch.
        for (OrderEntityPaymentList p : refund.paymentList) {
            p.orderId = master.id;
            payments->insertIn(p);
        }
    };
    masterInto(change, std::move(e), false);
}

// The refund of a dish of the master order as steps of `change`: the refund order, its booking on
// the batches that sold the dish (newest first), the master order. The priced refund, or none.
std::optional<OrderEntity> TableController::refundLineInto(Change& change, const OrderEntity& master, GoodsCartEntity line, const QString& remark,
                                                            std::vector<OrderEntity> subs)
{
    // One moment is used for the refund, the changed batches and the published events, so their
    // times agree.
    const qint64 now = Clock::current().nowMs();
    // A refund line carries its quantity in refundNumber alone, which is negative, and number
    // stays 0. With refundNumber -2 and salePrice 12.5 the totalPrice is -25.
    line.number = 0;
    line.discountPrice = 0;
    line.totalPrice = Money::mul(line.refundNumber, line.salePrice);
    OrderEntity refund = newOrderSkeleton();
    refund.id = Utils::uuid();
    refund.serialNo = master.serialNo;
    refund.status = kRefund;
    refund.masterId = master.id;
    refund.cartList = {line};
    refund.orderNo = Utils::createOrderNo();
    refund.memberId = master.memberId;
    refund.memberSnap = master.memberSnap;
    // Whatever payment rows the skeleton brings are dropped, because applyRefundToMaster copies
    // the refund's rows to the master order.
    refund.paymentList.clear();
    refund.tableId = master.tableId;
    refund.remark = remark;
    refund.tableParty = master.tableParty;
    refund.createdAt = now;
    refund.updatedAt = now;
    // Priced before the first step goes into the change, so a refund that cannot be priced leaves
    // the change as it was.
    std::optional<OrderEntity> priced = OrderCalcUtils::refundOrderCalc(refund, calcContext());
    if (!priced)
        return std::nullopt;
    refund = *priced;
    refund.printType = enumName(PrintType::subOrder);

    // Booking alters subs in place and returns the indexes of the batches it touched. subs is this
    // method's own copy, so the caller sees nothing of it.
    const TableOrderRules::Booking booking = TableOrderRules::bookRefund(subs, line.id, line.refundNumber);
    const SubOrderSqlService* subOrders = m_subOrders.get();
    change.write([subOrders, refund](SqlConnection&) { subOrders->insertIn(refund); });
    change.publish(kSubOrderEvent, kRefund, refund.toJson(), now);
    // A batch with a new refunded quantity needs its amounts recalculated before it is written. If
    // that fails, the change already holds the refund's insert, so on an empty result the caller
    // must drop the change and not commit it.
    for (size_t i : booking.changed) {
        OrderEntity sub = subs[i];
        if (!recalc(sub))
            return std::nullopt;
        sub.updatedAt = now;
        change.write([subOrders, sub](SqlConnection&) { subOrders->upsertIn(sub); });
        change.publish(kSubOrderEvent, kPatch, sub.toJson(), now);
    }
    applyRefundToMaster(refund, change);
    return refund;
}

// Refunds one dish of the master order. Under the floor lock it reads the table's batches, lets
// refundLineInto put every write and event into one change, and commits that. Sell-out counts,
// ticket and success toast follow only after the commit, so a false result means none of them
// happened.
QCoro::Task<bool> TableController::refundPartOrder(OrderEntity master, GoodsCartEntity line, bool isPrint, QString remark)
{
    // Keeps the controller alive while the coroutine is suspended; without it the members used
    // after a co_await could be gone.
    auto self = shared_from_this();
    // Refund quantities are negative, so 0 or a positive number is refused here, before the
    // loading sign is shown or the lock is waited for.
    if (line.refundNumber >= 0 || !lineOffersRefund(line) || !m_main)
        co_return false;
    ToastUtils::showLoading();
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    OrderEntity refund;
    {
        // The holder lives for this block only. The slower work further down, the counts and the
        // printing, runs without holding up other changes to the floor.
        AsyncMutex::Holder held(m_floor);
        if (isClosed()) {
            ToastUtils::dismiss();
            co_return false;
        }
        auto read = m_subOrders->getAllListByMasterId(master.id);
        std::vector<OrderEntity> subs = co_await std::move(read);
        // The read suspended the coroutine and the controller may have closed meanwhile, so this
        // is checked again before a change is built.
        if (isClosed()) {
            ToastUtils::dismiss();
            co_return false;
        }
        Change change;
        const std::optional<OrderEntity> made = refundLineInto(change, master, line, remark, std::move(subs));
        // Without a priced refund commitChange is not called at all, and the half-built change is
        // simply discarded.
        if (!made || !commitChange(change, QStringLiteral("refunding a dish"), kRefundFailed)) {
            ToastUtils::dismiss();
            co_return false;
        }
        refund = *made;
    }
    ToastUtils::dismiss();
    // The quantity goes back to the sell-out counts once the refund is stored.
    GoodsCartEntity back = line;
    back.number = line.refundNumber;
    auto counts = m_main->batchUpdateCheckGoods({back}, true);
    co_await std::move(counts);
    // Printed once for the kitchen, as a batch is: by the accepting till (another till's refund
    // reaches it relayed).
    if (isPrint && printsTableTickets())
        MainController::printOrder(refund, true);
    ToastUtils::toastSuccess(QStringLiteral("操作成功"));
    co_return true;
}

// Refunds from a given batch. The caller supplies both orders, so nothing is priced or searched
// for: bookOnSubOrder updates the batch passed in, and refund, batch and master order go into a
// single change that is stored as a whole or reported as failed.
QCoro::Task<bool> TableController::refundSubOrder(OrderEntity subOrder, OrderEntity refund)
{
    auto self = shared_from_this();
    if (!m_main)
        co_return false;
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    {
        AsyncMutex::Holder held(m_floor);
        if (isClosed())
            co_return false;
        const qint64 now = Clock::current().nowMs();
        // Taken before paidTime and updatedAt are set: the published refund carries the times it
        // came with, the stored one carries now.
        const Json content = refund.toJson();
        refund.paidTime = now;
        refund.updatedAt = now;
        // Must come before the writes are added, because their lambdas copy the batch as it is at
        // that point.
        bookOnSubOrder(subOrder, refund, now);
        Change change;
        const SubOrderSqlService* subOrders = m_subOrders.get();
        change.write([subOrders, refund](SqlConnection&) { subOrders->insertIn(refund); });
        change.write([subOrders, subOrder](SqlConnection&) { subOrders->upsertIn(subOrder); });
        change.publish(kSubOrderEvent, kRefund, content, now);
        change.publish(kSubOrderEvent, kPatch, subOrder.toJson(), now);
        applyRefundToMaster(refund, change);
        const QString masterId = subOrder.masterId.value_or(QString());
        // The reload is spawned and not awaited, so the floor lock is not kept for it. The lambda
        // needs only the master id and holds its own copy.
        change.then([this, masterId] { spawn(refreshSubOrder(masterId), "sub-orders of the table"); });
        if (!commitChange(change, QStringLiteral("refunding a batch"), kRefundFailed))
            co_return false;
    }
    auto counts = m_main->batchUpdateCheckGoods(givenBack(refund.cartList), true);
    co_await std::move(counts);
    if (printsTableTickets())
        MainController::printOrder(refund, true);
    co_return true;
}

// Stores and publishes the refund order alone. The batch and the master order stay as they are;
// updateSubOrderWithRefund and refundMasterOrderTask book the refund on those.
QCoro::Task<bool> TableController::saveRefundOrder(OrderEntity refund)
{
    auto self = shared_from_this();
    if (!m_main)
        co_return false;
    const qint64 now = Clock::current().nowMs();
    const Json content = refund.toJson();
    refund.paidTime = now;
    refund.updatedAt = now;
    Change change;
    const SubOrderSqlService* subOrders = m_subOrders.get();
    change.write([subOrders, refund](SqlConnection&) { subOrders->insertIn(refund); });
    change.publish(kSubOrderEvent, kRefund, content, now);
    // Leaving here on failure keeps the sell-out counts and the kitchen ticket in step with what
    // is stored.
    if (!commitChange(change, QStringLiteral("storing a refund"), kRefundFailed))
        co_return false;
    auto counts = m_main->batchUpdateCheckGoods(givenBack(refund.cartList), true);
    co_await std::move(counts);
    if (printsTableTickets())
        MainController::printOrder(refund, true);
    co_return true;
}

// Changes the batch only. The refund is read for its quantities and amount and is not stored, so
// calling this twice with the already updated batch would book the same refund twice.
QCoro::Task<bool> TableController::updateSubOrderWithRefund(OrderEntity subOrder, OrderEntity refund)
{
    auto self = shared_from_this();
    const qint64 now = Clock::current().nowMs();
    bookOnSubOrder(subOrder, refund, now);
    Change change;
    const SubOrderSqlService* subOrders = m_subOrders.get();
    change.write([subOrders, subOrder](SqlConnection&) { subOrders->upsertIn(subOrder); });
    change.publish(kSubOrderEvent, kPatch, subOrder.toJson(), now);
    if (!commitChange(change, QStringLiteral("booking a refund"), kRefundFailed))
        co_return false;
    // Awaited, unlike in refundSubOrder, so the reload has finished by the time the caller gets
    // true.
    auto reload = refreshSubOrder(subOrder.masterId.value_or(QString()));
    co_await std::move(reload);
    co_return true;
}

// Takes the refund off the master order and adds its payment rows, under the floor lock. It
// neither inserts the refund order nor touches a batch; publish decides whether the change is
// marked silent.
QCoro::Task<bool> TableController::refundMasterOrderTask(OrderEntity refund, bool publish)
{
    auto self = shared_from_this();
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    AsyncMutex::Holder held(m_floor);
    if (isClosed())
        co_return false;
    Change change;
    applyRefundToMaster(refund, change);
    change.silent = !publish;
    co_return commitChange(change, QStringLiteral("refund on the master order"), kRefundFailed);
}

// ---- Pre-orders

QCoro::Task<void> TableController::refreshSubscribeOrderList(QString masterId)
{
    // Without a master order there can be no pre-orders to show, so the list is emptied without a
    // query.
    if (masterId.isEmpty()) {
        state.subscribeOrderList.set({});
        co_return;
    }
    auto read = m_subOrders->getSubscribeListByMasterId(masterId);
    std::vector<OrderEntity> rows = co_await std::move(read);
    std::vector<OrderEntity> waiting;
    // The query can return pre-orders that were already issued or cancelled; only those still
    // waiting are kept.
    for (auto& o : rows)
        if (o.status == kSubscribe)
            waiting.push_back(std::move(o));
    // A selection changed meanwhile keeps its own list.
    if (state.actionOrder.get().id == masterId)
        state.subscribeOrderList.set(std::move(waiting));
}

// Cancels a waiting pre-order by writing a cancelled copy over its stored row. The list is
// reloaded on success and on failure alike, before the result is returned.
QCoro::Task<bool> TableController::refundSubscribeOrder(OrderEntity preOrder)
{
    auto self = shared_from_this();
    const qint64 now = Clock::current().nowMs();
    preOrder.status = enumName(OrderStatus::cancelled);
    preOrder.updatedAt = now;
    Change change;
    const SubOrderSqlService* subOrders = m_subOrders.get();
    // Only one still waiting: another till may have issued (or cancelled) it since the card
    // was drawn, and its stored status says so.
    change.write([subOrders, preOrder, refusal = change.refusal](SqlConnection&) {
        const auto stored = subOrders->listIn(SqlWhere().eq(QStringLiteral("id"), toStd(preOrder.id)));
        // A row that is missing counts as handled too. The throw keeps the upsert below from
        // running, so a status set by another till is not overwritten, and refusal carries the
        // reason back through the pointer shared with the change.
        if (stored.empty() || stored.front().status != kSubscribe) {
            *refusal = QStringLiteral("该预点单已处理");
            throw std::runtime_error("the pre-order no longer waits");
        }
        subOrders->upsertIn(preOrder);
    });
    change.publish(kSubOrderEvent, kPatch, preOrder.toJson(), now);
    if (!commitChange(change, QStringLiteral("cancelling a pre-order"), QStringLiteral("预点单取消失败"))) {
        // The cards show what is stored now.
        auto reload = refreshSubscribeOrderList(preOrder.masterId.value_or(QString()));
        co_await std::move(reload);
        co_return false;
    }
    auto reload = refreshSubscribeOrderList(preOrder.masterId.value_or(QString()));
    co_await std::move(reload);
    ToastUtils::toastSuccess(QStringLiteral("操作成功"));
    co_return true;
}

// Prints a bill for the given pre-orders. It works on its own copy of the order and stores
// nothing, so the table's order is unchanged afterwards.
void TableController::printerSubscribeOrderCheckout(std::vector<OrderEntity> preOrders, OrderEntity order)
{
    PrinterService* printer = PrinterService::to();
    if (!printer || !printer->hasCashPrinter()) {
        ToastUtils::toastInfo(QStringLiteral("您还没有添加打印设备"));
        return;
    }
    // The order's own lines are dropped and only the pre-orders count. Two pre-orders with one
    // portion each of the same line id give one line with number 2.
    order.cartList.clear();
    for (const OrderEntity& p : preOrders)
        TableOrderRules::mergeLinesById(order.cartList, p.cartList);
    // The copied totals still belong to the old cart, so nothing is printed unless they can be
    // recalculated for the merged lines.
    if (!recalc(order))
        return;
    order.printType = enumName(PrintType::preOrder);
    printer->addCashPrintTask(order);
}
