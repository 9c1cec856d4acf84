// The end of every payment step of the checkout: the paid row joins the order, and an order
// whose payments reach the amount due is closed.
#include "api/member_api.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "controller/checkout/checkout_cashier.h"
#include "controller/checkout/payment_controller.h"
#include "controller/orders/order_settled_hooks.h"
#include "model/base/num_or_zero.h"
#include "model/enums.h"
#include "model/kitchen_print_entity.h"
#include "service/core/logger_service.h"
#include "service/pay_dialogs.h"
#include "service/printer/printer_service.h"
#include "service/sync/sync_publish.h"
#include "service/sync/table_sync_hooks.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql/service/till_mark_sql_service.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"

namespace {

// Sums in Decimal and rounds once at the end to the configured digits, so rounding differences of
// single rows don't pile up. Negative rows, such as booked change, lower the result, and an empty
// payment list gives zero.
Decimal paidSum(const OrderEntity& o)
{
    Decimal sum;
    for (const auto& p : o.paymentList)
        sum += Decimal::fromDouble(numOrZero(p.amount));
    return sum.round(CashConfigHolder::current().decimalsDigits);
}

// A step after the commit: its failure is logged and the closing goes on.
template <class F> void bestEffort(const char* what, F&& f)
{
    try {
        // Only failures thrown while f runs are caught here. A coroutine that f merely started
        // could still fail later, outside this try.
        f();
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("closing: %1 failed: %2").arg(QString::fromUtf8(what), QString::fromUtf8(e.what())));
    }
}

// The receipt of a closed order, printed with the member's balance and points after the sale
// when the order has a member (fetched afterwards, so a slow backend never holds the closing).
QCoro::Task<void> printReceipt(OrderEntity closed, bool print, std::shared_ptr<CheckoutCashier> cashier)
{
    // The order arrives as a copy because this coroutine is spawned and can outlive its caller.
    // The snapshot is required along with the id, since the fetched figures are written straight
    // into it.
    const bool member = closed.memberId && !closed.memberId->isEmpty() && closed.memberSnap;
    if (member) {
        MemberBalanceEntity query;
        query.payAmount = closed.amount;
        auto fetch = member_api::findMemberBalanceAndScore(*closed.memberId, query);
        const std::optional<MemberBalanceEntity> figures = co_await std::move(fetch);
        if (figures) {
            closed.memberSnap->amount = figures->balance;
            closed.memberSnap->score = figures->score;
            // the local row shows them too (the uploaded order keeps the figures it was closed with)
            OrderSqlService orders;
            auto keep = orders.add(closed);
            if (!co_await std::move(keep))
                LoggerService::log(QStringLiteral("closing: the member's figures were not stored on order ") + closed.id);
            if (cashier)
                cashier->setLastSettledOrder(closed);
        } else {
            // An unread balance never prints or stores as 0: the receipt keeps the figures the order had.
            LoggerService::log(QStringLiteral("closing: the member's balance could not be read for order ") + closed.id);
        }
    }
    // The print choice only gates the printer. The member's figures are fetched and stored either
    // way.
    if (print)
        if (auto* printer = PrinterService::to())
            printer->addCashPrintTask(closed);
}
} // namespace

// Three checks run before a row is accepted: it must belong to this order, its id must be new, and
// the order must still be open. The duplicate check comes before the closed check, so a repeated
// callback for a row already on the order is dropped quietly rather than reported for a refund.
QCoro::Task<void> PaymentController::callbackOrderPay(OrderEntityPaymentList row)
{
    auto self = shared_from_this();
    const OrderEntity& order = state.order.get();
    // A row without an order id compares as an empty string, so it does not match an order that
    // has an id.
    if (row.orderId.value_or(QString()) != order.id) {
        LoggerService::log(QStringLiteral("checkout: a payment of another order ignored: ") + row.id.value_or(QString()));
        co_return;
    }
    const auto& list = order.paymentList;
    if (std::any_of(list.begin(), list.end(), [&](const OrderEntityPaymentList& p) { return p.id == row.id; }))
        co_return;
    if (m_settled || m_closing) {
        // the order is closed (or closing) without this money
        refundNeeded(row);
        co_return;
    }
    // The row and everything derived from it go in through one update, so observers don't see the
    // payment without its member or account code.
    state.order.update([&](OrderEntity& o) {
        if (row.payType == QLatin1String("accounting"))
            o.familiarizeId = row.authCode;
        o.paymentList.push_back(row);
        // A paying member is adopted only when the order has none; a member already on it stays.
        // For instance, an order of member A paid partly with B's card remains A's.
        if (row.memberId && !row.memberId->isEmpty() && (!o.memberId || o.memberId->isEmpty())) {
            o.memberId = row.memberId;
            o.userId = row.memberId;
            // Only identity is known from the payment row. Balance and points are filled in by
            // printReceipt after the closing, which needs this snapshot to exist.
            OrderEntityMemberSnap snap;
            snap.id = row.memberId;
            snap.telephone = row.telephone;
            snap.name = row.memberName;
            o.memberSnap = snap;
        }
    });
    auto check = checkOrderSuccess();
    co_await std::move(check);
}

// Decides between closing and parking the order after a payment. With 88 due, a single payment of
// 50 leads to storeUnpaid; a further 40 makes 90 and leads to closeOrder with 90. An order with
// nothing due closes even without payments, because 0 >= 0.
QCoro::Task<void> PaymentController::checkOrderSuccess()
{
    auto self = shared_from_this();
    if (m_settled || m_closing)
        co_return;
    const Decimal paid = paidSum(state.order.get());
    if (paid >= Decimal::fromDouble(state.order.get().payAmount.toDouble())) {
        auto close = closeOrder(paid.toDouble());
        co_await std::move(close);
    } else {
        auto store = storeUnpaid();
        co_await std::move(store);
    }
}

// Expects payments that cover the amount due and neither flag set, which checkOrderSuccess
// ensures; that caller also keeps the controller alive. Nothing is awaited before the commit, so
// the order is closed and stored in one uninterrupted run.
QCoro::Task<void> PaymentController::closeOrder(double paid)
{
    // Raised before the first signal, so a payment arriving during the closing goes to
    // refundNeeded and a nested check returns at once.
    m_closing = true;
    Q_EMIT closingStep(QStringLiteral("start"));
    ToastUtils::showLoading();
    const OrderEntity& current = state.order.get();
    const qint64 now = Clock::current().nowMs();
    // All closing changes go onto a copy made through JSON. state.order stays untouched, so a
    // failed commit leaves the open order and its payments ready for another attempt.
    OrderEntity closed = OrderEntity::fromJson(current.toJson());
    closed.cartList = linesAtFullPrice();
    const Decimal excess = Decimal::fromDouble(paid) - Decimal::fromDouble(current.payAmount.toDouble());

    std::optional<OrderEntityPaymentList> change;
    // With 100 paid on 87.50 due, the excess is 12.50 and the row gets -12.50, which brings the
    // payment list back to 87.50.
    if (excess > Decimal()) {
        // the change handed back, booked as a negative cash row (one per order)
        OrderEntityPaymentList c;
        // The id is derived from the order id, so it comes out the same on each attempt and
        // identifies the change row among the order's payments.
        c.id = Utils::md5(closed.id);
        c.orderId = closed.id;
        // the shop's cash pay type, shown as a tile or not: the change is counted with its cash
        const auto& types = allPayTypes;
        const auto cash = std::find_if(types.begin(), types.end(), [](const PayTypeInfoEntity& t) { return t.payType == QLatin1String("cash"); });
        c.payType = cash != types.end() ? cash->payType : QStringLiteral("cash");
        c.payTypeId = cash != types.end() ? cash->id : QStringLiteral("cash");
        c.payName = cash != types.end() ? cash->payName : QStringLiteral("cash");
        c.isIdeal = cash != types.end() ? cash->isIdeal : 0;
        c.amount = Num((-excess).toDouble());
        c.received = Num((-excess).toDouble());
        c.changeFee = Num(0.0);
        c.status = 1;
        c.isPrePay = 1;
        c.createdAt = now;
        auto& l = closed.paymentList;
        l.erase(std::remove_if(l.begin(), l.end(), [&](const OrderEntityPaymentList& p) { return p.id == c.id; }), l.end());
        l.push_back(c);
        change = c;
    }
    closed.status = QStringLiteral("closed");
    closed.paidTime = now;
    closed.updatedAt = now;
    const bool master = closed.isMaster == 1;
    if (master && closed.tableParty) {
        closed.tableParty->status = QStringLiteral("closed");
        closed.tableParty->endTime = now;
    }

    // The order, its change row, its upload record and the mark that it was closed here (the
    // sale of this till's shift, whichever till opened it and whose terminal it keeps): all or nothing.
    const SyncDataInfoEntity record = SyncPublish::record(QStringLiteral("orderEvent"), QStringLiteral("closed"), closed.toJson());
    // The upload record was serialised from the finished copy just above. Any further change to
    // the closed order belongs before that point, or the stored row and the uploaded one would
    // differ.
    const bool stored = SyncPublish::commit(
        [&](SqlConnection&) {
            if (change)
                PaymentListSqlService().insertIn(*change);
            TillMarkSqlService().markIn(TillMarkSqlService::Kind::order, closed.id);
            OrderSqlService orders;
            if (master)
                orders.upsertIn(closed);
            else
                orders.insertIn(closed);
        },
        {record}, QStringLiteral("closing order ") + closed.id);
    // Nothing was stored, so the closing flag is dropped and checkOrderSuccess can try again.
    if (!stored) {
        m_closing = false;
        ToastUtils::dismiss();
        ToastUtils::toastError(master ? QStringLiteral("更新订单失败,请重试!") : QStringLiteral("更新添加失败,请重试!"));
        Q_EMIT closingStep(QStringLiteral("failed"));
        co_return;
    }
    // Set before m_closing is cleared, so at least one of the two guards holds throughout.
    m_settled = true;
    m_closing = false;
    Q_EMIT closingStep(QStringLiteral("committed"));
    // Must be read before afterClosing, which may start a fresh order and so change the cashier's
    // current id.
    const bool wasCurrent = m_cashier && m_cashier->currentOrderId() == current.id;
    auto after = afterClosing(closed, excess.toDouble(), wasCurrent);
    co_await std::move(after);
}

// Runs only after the commit, so no failure here reopens the order.
QCoro::Task<void> PaymentController::afterClosing(OrderEntity closed, double excess, bool wasCurrent)
{
    auto self = shared_from_this();
    // A local owner keeps the cashier alive across the awaits below, whatever happens to the
    // member.
    const std::shared_ptr<CheckoutCashier> cashier = m_cashier;
    const bool master = closed.isMaster == 1;
    try {
        if (master && closed.tableParty && closed.tableParty->tableId)
            if (auto* tables = Registry::instance().find<TableSyncHooks>())
                bestEffort("table", [&] { tables->closeTable(*closed.tableParty->tableId, true); });
        if (closed.sendType != QLatin1String("table") && cashier) {
            // a table's dishes were counted when they were ordered
            auto count = cashier->countSoldOut(closed.cartList);
            co_await std::move(count);
        }
        // If the selling screen has moved on to another order, that one is left alone.
        if (wasCurrent && cashier) {
            auto fresh = cashier->startFreshOrder();
            co_await std::move(fresh);
        }
        Q_EMIT closingStep(QStringLiteral("counted"));
        if (!master)
            if (auto* printer = PrinterService::to())
                bestEffort("kitchen tickets", [&] { printer->addCashPrintTask(PrinterService::kitchenTicketOf(closed)); });
        spawn(printReceipt(closed, state.printReceipt.get(), cashier), "receipt");
        SaleStatisticSqlService statistics;
        auto add = statistics.batchAddBySale(closed.cartList, closed.id);
        if (!co_await std::move(add))
            LoggerService::log(QStringLiteral("closing: the sale statistics of order %1 were not stored").arg(closed.id));
        Q_EMIT closingStep(QStringLiteral("printed"));
    } catch (const std::exception& e) {
        // An exception skips the remaining steps of the block, but the loading display is still
        // dismissed and the navigation below still runs.
        LoggerService::log(QStringLiteral("closing order %1: %2").arg(closed.id, QString::fromUtf8(e.what())));
    }
    ToastUtils::dismiss();
    if (cashier)
        cashier->setLastSettledOrder(closed);

    auto* nav = Navigator::find();
    // If the user has already left the checkout page, no page is changed and neither the change
    // dialog nor the success message appears.
    if (nav && nav->currentRoute() == route && !isClosed()) {
        if (auto* orders = Registry::instance().find<OrderSettledHooks>())
            bestEffort("orders page", [&] { orders->orderSettled(closed); });
        // The depth test ends the loop when "/main" is not on the stack.
        while (nav->currentRoute() != QLatin1String("/main") && nav->depth() > 1)
            nav->back();
        if (excess > 0) {
            if (auto* d = Registry::instance().find<PayDialogs>()) {
                auto show = d->changeDue(excess);
                co_await std::move(show);
            }
        } else {
            ToastUtils::toastSuccess(enumLabel(PayStatusType::success).value_or(QString()));
        }
    }
    Q_EMIT closingStep(QStringLiteral("done"));
}

// Stores a partly paid order as "unpaid" from a copy; the checkout keeps its own order and can
// take further payments.
QCoro::Task<void> PaymentController::storeUnpaid()
{
    const OrderEntity& current = state.order.get();
    OrderEntity unpaid = OrderEntity::fromJson(current.toJson());
    unpaid.cartList = linesAtFullPrice();
    unpaid.status = QStringLiteral("unpaid");
    unpaid.updatedAt = Clock::current().nowMs();
    OrderSqlService orders;
    auto add = orders.add(unpaid);
    if (!co_await std::move(add)) {
        // the payments made are stored; the order stays here and on the selling screen
        ToastUtils::toastError(QStringLiteral("订单保存失败，请继续结算或重试"));
        co_return;
    }
    // Reached only after a successful save, so the selling screen lets go of the order only once
    // it is stored.
    if (m_cashier && m_cashier->currentOrderId() == current.id) {
        auto fresh = m_cashier->startFreshOrder();
        co_await std::move(fresh);
    }
}
