// The orders controller: construction, the lists of the orders page, the order-number search
// and the chosen order.
#include "controller/orders/order_controller.h"
#include "api/order_api.h"
#include "common/clock.h"
#include "common/registry.h"
#include "controller/orders/order_cashier.h"
#include "controller/orders/refund_order_builder.h"
#include "service/core/logger_service.h"
#include "sql/service/member_card_charge_record_sql_service.h"
#include "sql/service/member_card_verify_record_sql_service.h"
#include "sql/service/member_charge_record_sql_service.h"
#include "sql/service/net_order_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql/service/sub_order_sql_service.h"
#include "utils/toast_utils.h"
#include <QPointer>
#include <stdexcept>

// The services are made here and not in the header, which only forward-declares their classes;
// make_unique needs the complete types that this file includes.
OrderController::OrderController()
    : orderSqlService(std::make_unique<OrderSqlService>()),
      subOrderSqlService(std::make_unique<SubOrderSqlService>()),
      netOrderSqlService(std::make_unique<NetOrderSqlService>()),
      saleStatisticSqlService(std::make_unique<SaleStatisticSqlService>()),
      paymentListSqlService(std::make_unique<PaymentListSqlService>()),
      memberChargeRecordSqlService(std::make_unique<MemberChargeRecordSqlService>()),
      memberCardChargeRecordSqlService(std::make_unique<MemberCardChargeRecordSqlService>()),
      memberCardVerifyRecordSqlService(std::make_unique<MemberCardVerifyRecordSqlService>())
{
}

// Defaulted here and not in the header, because destroying the unique_ptr members needs the
// complete service types.
OrderController::~OrderController() = default;

OrderController* OrderController::find() { return Registry::instance().find<OrderController>(); }

void OrderController::onInit()
{
    // Every change of refundCartList recomputes the refund through this listener, so whatever sets
    // the list sets off the computation as well.
    state.refundCartList.listen(this, [this] { recomputeRefund(); });
    Controller::onInit();
    // The engine's waiting online orders come here while the main screen is up.
    m_hooks = std::shared_ptr<OnlineOrderSyncHooks>(std::shared_ptr<void>(), this);
    // The pointer put here shares ownership with an empty shared_ptr: it points at this controller
    // but owns nothing, so dropping its last copy deletes nothing. It does not keep the controller
    // alive either, which is why onClose has to take it out of the registry again.
    Registry::instance().put<OnlineOrderSyncHooks>(m_hooks);
    m_settledHooks = std::shared_ptr<OrderSettledHooks>(std::shared_ptr<void>(), this);
    Registry::instance().put<OrderSettledHooks>(m_settledHooks);
}

void OrderController::onClose()
{
    auto& reg = Registry::instance();
    // An entry is removed only while it still points at this controller, so hooks that another
    // object has registered in the meantime stay in place.
    if (reg.find<OnlineOrderSyncHooks>() == this)
        reg.remove<OnlineOrderSyncHooks>();
    if (reg.find<OrderSettledHooks>() == this)
        reg.remove<OrderSettledHooks>();
    m_hooks.reset();
    m_settledHooks.reset();
}

std::shared_ptr<OrderCashier> OrderController::cashier() const { return OrderCashier::find(); }

qint64 OrderController::workStartTime() const
{
    const auto c = cashier();
    // With no cashier registered the shift start is 0, and the lists below are then read with that
    // value.
    return c ? c->workStartTime() : 0;
}

bool OrderController::clerkAuthCheck(const QString& right) const
{
    const auto c = cashier();
    // A missing cashier counts as a right not held, so the caller falls back to a manager's
    // authorisation.
    return c && c->clerkAuthCheck(right);
}

void OrderController::onSearchFocusChanged(bool hasFocus)
{
    if (hasFocus)
        return;
    if (const auto c = cashier())
        c->takeKeyboardFocus();
}

// ---- Lists

namespace {
// The page, and a copy of it kept for the caller.
QCoro::Task<std::vector<OrderEntity>> keepPage(QCoro::Task<std::vector<OrderEntity>> page, std::shared_ptr<std::vector<OrderEntity>> keep)
{
    *keep = co_await std::move(page);
    co_return std::as_const(*keep); // a non-const lvalue would be moved from

}
} // namespace

QCoro::Task<void> OrderController::onOrderRefresh()
{
    // The controller can be destroyed during any co_await. The QPointer then turns null, so it is
    // tested after each wait before a member is touched.
    QPointer<OrderController> self(this);
    try {
        // Read once, so that the open orders and the page are both asked for with the same shift
        // start.
        const qint64 start = workStartTime();
        auto read = orderSqlService->getAllOpeningList(start);
        std::vector<OrderEntity> earlier = co_await std::move(read);
        if (!self)
            co_return;
        OrderSqlService* orders = orderSqlService.get();
        auto firstPage = std::make_shared<std::vector<OrderEntity>>();
        // The refresh consumes the page it fetches, so keepPage leaves a copy in firstPage for the
        // search below. The rows in earlier are not part of that copy, so an order found only
        // among them does not stay chosen. The shared_ptr keeps the vector alive for as long as
        // the fetch holds on to it.
        auto fetch = [orders, start, firstPage](int page) { return keepPage(orders->getList(page, start), firstPage); };
        auto refresh = orderRefreshController.refresh(fetch, std::move(earlier));
        const bool shown = co_await std::move(refresh);
        if (!self || !shown)
            co_return;
        // The shown order is chosen again among this shift's page as stored; one from before the
        // shift, or no longer listed, is no longer chosen and the panel closes.
        const QString chosen = state.orderInfo.get().id;
        // An empty id means that no order is chosen, and there is nothing to look up again.
        if (chosen.isEmpty())
            co_return;
        for (const OrderEntity& o : *firstPage)
            if (o.id == chosen) {
                state.orderInfo.set(o);
                co_return;
            }
        // Setting an order with an empty id is how the choice is cleared.
        state.orderInfo.set(OrderEntity());
    } catch (const std::exception& e) {
        // The exception ends here as a log line, so callers that merely spawn the reload, such as
        // the back checkout, do not have to handle it.
        LoggerService::log(QStringLiteral("reloading the orders list failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> OrderController::getOrderList()
{
    OrderSqlService* orders = orderSqlService.get();
    const qint64 start = workStartTime();
    auto t = orderRefreshController.loadMore([orders, start](int page) { return orders->getList(page, start); });
    co_await std::move(t);
}

namespace {
QCoro::Task<std::vector<OrderEntity>> historyPage(int page)
{
    Json query = Json::object();
    // The bound is worked out again for each page, so it moves on with the clock between two
    // calls. With now at 1800000000000 it is 1800000000000 - 5184000000 = 1794816000000.
    query["geCreatedAt"] = Clock::current().nowMs() - OrderController::kHistoryMs;
    return order_api::getOrderList(page, query);
}
} // namespace

QCoro::Task<void> OrderController::onNetApiOrderRefresh()
{
    // historyPage is a free function that needs nothing from the controller, so refresh and
    // loadMore share it and ask with the same kind of query.
    auto t = netApiOrderRefreshController.refresh(historyPage);
    co_await std::move(t);
}

QCoro::Task<void> OrderController::getNetApiOrderList()
{
    auto t = netApiOrderRefreshController.loadMore(historyPage);
    co_await std::move(t);
}

QCoro::Task<void> OrderController::onChargeOrderRefresh()
{
    MemberChargeRecordSqlService* sql = memberChargeRecordSqlService.get();
    const qint64 start = workStartTime();
    // The top-up lists are bound to the running shift: refresh and loadMore both pass its start,
    // and must keep using the same query for the pages to join up.
    auto t = chargeOrderRefreshController.refresh([sql, start](int page) { return sql->getListByWorkTime(page, start); });
    co_await std::move(t);
}

QCoro::Task<void> OrderController::getChargeOrderList()
{
    MemberChargeRecordSqlService* sql = memberChargeRecordSqlService.get();
    const qint64 start = workStartTime();
    auto t = chargeOrderRefreshController.loadMore([sql, start](int page) { return sql->getListByWorkTime(page, start); });
    co_await std::move(t);
}

QCoro::Task<void> OrderController::onCardChargeOrderRefresh()
{
    MemberCardChargeRecordSqlService* sql = memberCardChargeRecordSqlService.get();
    const qint64 start = workStartTime();
    auto t = cardChargeOrderRefreshController.refresh([sql, start](int page) { return sql->getListByWorkTime(page, start); });
    co_await std::move(t);
}

QCoro::Task<void> OrderController::getCardChargeOrderList()
{
    MemberCardChargeRecordSqlService* sql = memberCardChargeRecordSqlService.get();
    const qint64 start = workStartTime();
    auto t = cardChargeOrderRefreshController.loadMore([sql, start](int page) { return sql->getListByWorkTime(page, start); });
    co_await std::move(t);
}

QCoro::Task<void> OrderController::onMemberCardVerifyRecordRefresh()
{
    MemberCardVerifyRecordSqlService* sql = memberCardVerifyRecordSqlService.get();
    // Unlike the lists above, this one passes no shift start, so the card-use records are not
    // limited here to the running shift.
    auto t = memberCardVerifyRecordRefreshController.refresh([sql](int page) { return sql->getList(page); });
    co_await std::move(t);
}

QCoro::Task<void> OrderController::getMemberCardVerifyRecordList()
{
    MemberCardVerifyRecordSqlService* sql = memberCardVerifyRecordSqlService.get();
    auto t = memberCardVerifyRecordRefreshController.loadMore([sql](int page) { return sql->getList(page); });
    co_await std::move(t);
}

QCoro::Task<void> OrderController::searchOrderByOrderNo(QString orderNo)
{
    QPointer<OrderController> self(this);
    ToastUtils::showLoading();
    auto ask = order_api::getInfoByOrderNo(orderNo);
    std::optional<OrderEntity> found = co_await std::move(ask);
    // The overlay is taken down before the controller is tested, so it does not stay up when the
    // page was closed during the request.
    ToastUtils::dismiss();
    if (!self)
        co_return;
    // An answer without an id is treated like no answer, because an empty id would stand for no
    // chosen order.
    if (!found || found->id.isEmpty()) {
        ToastUtils::toastInfo(QStringLiteral("没有找到该订单"));
        co_return;
    }
    // The till's own row knows of what this till did to the order (refunds not yet uploaded).
    auto local = orderSqlService->getInfoById(found->id);
    std::optional<OrderEntity> stored = co_await std::move(local);
    if (!self)
        co_return;
    // The stored row wins over the backend's copy. Whichever is taken, setOrderInfo looks up the
    // refunds stored under its id and only sets the state, writing nothing.
    auto choose = setOrderInfo(stored ? std::move(*stored) : std::move(*found));
    co_await std::move(choose);
}

MemberChargeRecordEntity OrderController::setChargeOrderInfo(MemberChargeRecordEntity record)
{
    state.chargeOrderInfo.set(record);
    return record;
}

MemberCardVerifyRecordEntity OrderController::setMemberCardVerifyRecord(MemberCardVerifyRecordEntity record)
{
    state.memberCardVerifyRecordInfo.set(record);
    return record;
}

// ---- The chosen order

QCoro::Task<std::optional<OrderEntity>> OrderController::getInfoById(QString id)
{
    ToastUtils::showLoading();
    auto read = orderSqlService->getInfoById(id);
    std::optional<OrderEntity> order = co_await std::move(read);
    // No test of the controller is needed after the wait, since only the local result is used from
    // here on.
    ToastUtils::dismiss();
    co_return order;
}

QCoro::Task<void> OrderController::setOrderInfo(OrderEntity order)
{
    QPointer<OrderController> self(this);
    // An order without an id skips the query and is set as it is, which clears the choice.
    if (!order.id.isEmpty()) {
        auto read = orderSqlService->getAllRefundListByMasterId(order.id);
        const std::vector<OrderEntity> refunds = co_await std::move(read);
        if (!self)
            co_return;
        // The list is replaced only when refunds are stored here. With none stored, the order
        // keeps the refundOrderList it came with, for example from the backend.
        if (!refunds.empty()) {
            std::vector<OrderEntityRefundOrderList> list;
            for (const OrderEntity& r : refunds)
                list.push_back(RefundOrderBuilder::summary(r));
            order.refundOrderList = std::move(list);
        }
    }
    // Set once, after the refunds are in, so listeners do not first see the order without them.
    state.orderInfo.set(std::move(order));
}

QCoro::Task<std::vector<OrderEntity>> OrderController::getSubOrderAllListByMasterId(QString masterId)
{
    return subOrderSqlService->getAllListByMasterId(std::move(masterId));
}

void OrderController::replaceOrderRow(const OrderEntity& order)
{
    const auto& list = state.orderList.get();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == order.id) {
            // The update changes the very vector that list refers to, so the loop has to end right
            // after it. An order that is not in orderList changes nothing, and the backend and
            // online lists are not looked at.
            state.orderList.update([&](std::vector<OrderEntity>& rows) { rows[i] = order; });
            return;
        }
}

void OrderController::orderSettled(const OrderEntity& closed)
{
    replaceOrderRow(closed);
    // The panel changes only if it shows this same order; closed is taken as passed, without
    // reading the store again.
    if (state.orderInfo.get().id == closed.id)
        state.orderInfo.set(closed);
}
