// Refunds of orders and of table sub-orders: start, recomputation after each edit, confirmation
// and the one write of a refund.
#include "common/clock.h"
#include "common/decimal.h"
#include "controller/orders/order_cashier.h"
#include "controller/orders/order_controller.h"
#include "controller/orders/order_table_hooks.h"
#include "controller/orders/refund_order_builder.h"
#include "model/kitchen_print_entity.h"
#include "service/core/logger_service.h"
#include "service/printer/printer_service.h"
#include "service/sync/sync_publish.h"
#include "sql/service/order_sql_service.h"
#include "sql/sql_where.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql/service/till_mark_sql_service.h"
#include "utils/order_calc/order_calc_context.h"
#include "utils/preference_utils.h"
#include "utils/snowflake.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QPointer>

RefundOrderOrigin OrderController::refundOrigin(bool drawSerial) const
{
    RefundOrderOrigin o;
    if (const auto c = cashier()) {
        o.clerk = c->clerk();
        o.shop = c->shop();
        o.terminal = c->terminal();
    }
    o.nowMs = Clock::current().nowMs();
    o.id = Snowflake::instance().getRoundId(QDateTime::fromMSecsSinceEpoch(o.nowMs));
    o.orderNo = Utils::createOrderNo();
    // A refund shows the serial number the next sale will get; it never moves the counter.
    if (drawSerial)
        o.serialNo = PreferenceUtils::instance().getInteger(PreferencesKey::orderSerial) + 1;
    o.remark = refundRemarkController.get();
    return o;
}

QCoro::Task<bool> OrderController::initRefundOrder(OrderEntity order, bool subOrder)
{
    QPointer<OrderController> self(this);
    try {
        OrderEntity refund = RefundOrderBuilder::start(order, refundOrigin(true));
        std::vector<OrderEntity> earlier;
        if (subOrder) {
            // A sub-order's refunds are marked on its own lines; its refund points to the table's
            // master order.
            refund.masterId = order.masterId;
        } else {
            auto read = orderSqlService->getAllRefundListByMasterId(order.id);
            earlier = co_await std::move(read);
            if (!self)
                co_return false;
            // The till's own row knows what was refunded here; a copy from the backend (the
            // history tab) may not have heard of it yet, and only stands in for an order the
            // till never had.
            auto local = orderSqlService->getInfoById(order.id);
            std::optional<OrderEntity> stored = co_await std::move(local);
            if (!self)
                co_return false;
            order = stored ? std::move(*stored) : RefundOrderBuilder::withLocalRefunds(std::move(order), earlier);
        }
        RefundOrderBuilder::setRefundableNumbers(order, earlier);
        m_refundSubOrder = subOrder;
        m_refundWholeOnly = subOrder ? order.paymentList.size() > 1 : RefundOrderBuilder::wholeRefundOnly(order);
        m_refundTarget = std::move(order);
        m_earlierRefunds = std::move(earlier);
        state.refundOrderInfo.set(refund);
        state.refundError.set(QString());
        recomputeRefund();
        co_return true;
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("starting a refund failed: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

void OrderController::setRefundQuantities(const std::vector<double>& quantities)
{
    state.refundCartList.set(RefundOrderBuilder::refundLines(m_refundTarget, quantities));
}

void OrderController::recomputeRefund()
{
    if (m_refundTarget.id.isEmpty())
        return;
    const RefundComputation r = RefundOrderBuilder::compute(state.refundOrderInfo.get(), state.refundCartList.get(), m_refundTarget,
                                                            m_earlierRefunds, OrderCalcContext::current());
    if (r) {
        state.refundOrderInfo.set(*r.order);
        state.refundError.set(QString());
        return;
    }
    // The refund keeps its last totals with the new lines and cannot be confirmed until a
    // computation succeeds. (The calculation toasts its own failure.)
    state.refundOrderInfo.update([&](OrderEntity& o) { o.cartList = state.refundCartList.get(); });
    if (r.error != state.refundError.get() && r.error == RefundOrderBuilder::overRefundText())
        ToastUtils::toastError(r.error);
    state.refundError.set(r.error);
}

bool OrderController::canConfirmRefund() const
{
    if (m_refundTarget.id.isEmpty() || !state.refundError.get().isEmpty())
        return false;
    return !state.refundCartList.get().empty() || state.refundOrderInfo.get().refundAmount != 0;
}

QCoro::Task<bool> OrderController::confirmRefund()
{
    if (!canConfirmRefund())
        co_return false;
    const qint64 now = Clock::current().nowMs();
    OrderEntity refund = state.refundOrderInfo.get();
    refund.remark = refundRemarkController.get();
    refund.paymentList = RefundOrderBuilder::paymentRows(m_refundTarget, refund.refundAmount, now);
    const OrderEntity copy = OrderEntity::fromJson(refund.toJson());
    const OrderEntity target = m_refundTarget;
    if (m_refundSubOrder) {
        auto* tables = OrderTableHooks::find();
        if (!tables) {
            ToastUtils::toastError(QStringLiteral("没有房台，无法退单"));
            co_return false;
        }
        auto save = tables->saveSubOrderRefund(copy, target);
        co_return co_await std::move(save);
    }
    auto save = saveRefundOrder(copy, target);
    co_return co_await std::move(save);
}

void OrderController::resetRefund()
{
    m_refundTarget = OrderEntity();
    m_earlierRefunds.clear();
    m_refundSubOrder = false;
    m_refundWholeOnly = false;
    state.refundCartList.set({});
    state.refundOrderInfo.set(OrderEntity());
    state.refundError.set(QString());
    refundRemarkController.set(QString());
}

void OrderController::printRefund(const OrderEntity& refund)
{
    if (PrinterService* printer = PrinterService::to()) {
        printer->addCashPrintTask(refund);
        printer->addCashPrintTask(PrinterService::kitchenTicketOf(refund));
    }
}

namespace {
// Thrown inside the refund's transaction when the order, read afresh, no longer leaves what the
// cashier confirmed (another refund of it was stored meanwhile).
struct RefundOutdated : std::runtime_error {
    RefundOutdated() : std::runtime_error("the refunded order changed since the refund was started") {}
};

// The refund as confirmed, bounded again by the order as it is stored now: the same lines and
// quantities must still be refundable and come to the same amount.
void recheckRefund(const OrderEntity& refund, OrderEntity& base, const std::vector<OrderEntity>& earlier)
{
    RefundOrderBuilder::setRefundableNumbers(base, earlier);
    std::vector<double> quantities(base.cartList.size(), 0.0);
    for (const GoodsCartEntity& r : refund.cartList) {
        const auto it = std::find_if(base.cartList.begin(), base.cartList.end(), [&](const GoodsCartEntity& l) { return l.id == r.id; });
        if (it == base.cartList.end())
            throw RefundOutdated();
        const double q = std::abs(r.refundNumber);
        if (q > it->maxRefundNumber)
            throw RefundOutdated();
        quantities[size_t(it - base.cartList.begin())] = q;
    }
    OrderEntity shell = OrderEntity::fromJson(refund.toJson());
    const RefundComputation again = RefundOrderBuilder::compute(shell, RefundOrderBuilder::refundLines(base, quantities), base, earlier,
                                                                OrderCalcContext::current());
    if (!again || Decimal::fromDouble(again.order->refundAmount) != Decimal::fromDouble(refund.refundAmount))
        throw RefundOutdated();
}
} // namespace

QCoro::Task<bool> OrderController::saveRefundOrder(OrderEntity refund, OrderEntity refunded)
{
    QPointer<OrderController> self(this);
    const qint64 now = Clock::current().nowMs();
    OrderEntity after;
    bool outdated = false;
    // The refunded quantities go back to the sell-out limits (counted by number), in the same
    // transaction and published ahead of the refund.
    std::vector<GoodsCartEntity> back;
    for (GoodsCartEntity line : refund.cartList) {
        line.number = std::abs(line.refundNumber);
        back.push_back(std::move(line));
    }
    const auto c = cashier();
    SellOutStep sellOut;
    const bool ok = SyncPublish::commitBuilt(
        [&](SqlConnection&) {
            const OrderSqlService orders;
            // Read afresh inside the transaction: the bound is the order as stored now, never a
            // copy taken when the dialog opened.
            const std::vector<OrderEntity> local = orders.listIn(SqlWhere().eq(QStringLiteral("id"), toStd(refunded.id)));
            const std::vector<OrderEntity> earlier =
                orders.listIn(SqlWhere().eq(QStringLiteral("masterId"), toStd(refunded.id)).eq(QStringLiteral("status"), "refund"));
            OrderEntity base = local.empty() ? RefundOrderBuilder::withLocalRefunds(refunded, earlier) : local.front();
            try {
                recheckRefund(refund, base, earlier);
            } catch (const RefundOutdated&) {
                outdated = true;
                throw;
            }
            sellOut = c ? c->sellOutCountsIn(back, true) : SellOutStep();
            std::vector<SyncDataInfoEntity> records = sellOut.records;
            // The backend is sent the refund as it was made (before it is stamped paid).
            records.push_back(SyncPublish::record(QStringLiteral("orderEvent"), QStringLiteral("refund"), refund.toJson()));
            refund.paidTime = now;
            refund.updatedAt = now;
            after = RefundOrderBuilder::applied(std::move(base), refund, now);
            if (after.tableId && after.tableParty && RefundOrderBuilder::isFullyRefunded(after)) {
                Json content = Json::object();
                content["tableParty"] = after.tableParty->toJson();
                records.push_back(SyncPublish::record(QStringLiteral("refundTableAllOrder"), QStringLiteral("add"), content));
            }
            records.push_back(SyncPublish::record(QStringLiteral("orderEvent"), QStringLiteral("patch"), after.toJson()));
            for (auto& r : records)
                r.createdAt = now;
            orders.insertIn(refund);
            // The money goes back from this till: its shift counts the refund.
            TillMarkSqlService().markIn(TillMarkSqlService::Kind::order, refund.id);
            // Another till's order (known here only from the backend) is not stored as this
            // till's: the hand-over would count it as a sale of this shift.
            if (!local.empty())
                orders.insertIn(after);
            SaleStatisticSqlService().addLinesIn(refund.cartList, refund.id, true);
            return records;
        },
        QStringLiteral("refund ") + refund.id + QStringLiteral(" of ") + refunded.id);
    if (!ok) {
        ToastUtils::toastError(outdated ? QStringLiteral("订单已有新的退单，请重新退单") : QStringLiteral("退单保存失败，请重试"));
        co_return false;
    }

    sellOut.apply();
    printRefund(refund);
    if (!self)
        co_return true;
    replaceOrderRow(after);
    auto show = setOrderInfo(after);
    co_await std::move(show);
    co_return true;
}
