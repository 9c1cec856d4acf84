/*
 * Takes a refund from its preparation in the orders controller, through the panel, to the reset of
 * the controller's refund state. Context and controller are held as QPointers because either may
 * be destroyed during an await, so they are checked again afterwards.
 */
#include "components/orders/refund_order_dialog.h"
#include "components/orders/refund_order_panel.h"
#include "components/shared/dialog_host.h"
#include "controller/orders/order_controller.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>
#include <QWidget>

QCoro::Task<void> refundOrderDialog(QWidget* context, OrderEntity order)
{
    auto refund = refundInPanel(context, std::move(order), false, true, QStringLiteral("支付退回"));
    co_await std::move(refund);
}

QCoro::Task<void> refundInPanel(QWidget* context, OrderEntity order, bool subOrder, bool busy, QString title)
{
    QPointer<QWidget> ctx(context);
    QPointer<OrderController> c(OrderController::find());
    if (!c)
        co_return;
    if (busy)
        ToastUtils::showLoading();
    auto start = c->initRefundOrder(order, subOrder);
    const bool started = co_await std::move(start);
    if (busy)
        ToastUtils::dismiss();
    if (!started) {
        ToastUtils::toastError(QStringLiteral("订单初始化失败,请联系客服"));
        co_return;
    }
    if (ctx && c) {
        auto* panel = new RefundOrderPanel(c.data(), title);
        auto shown = DialogHost::show<bool>(ctx.data(), panel);
        co_await std::move(shown);
    }
    // Reached with or without a shown panel. The dialog's result is not looked at, so the reset
    // and refresh follow a cancelled refund too.
    if (!c)
        co_return;
    c->resetRefund();
    spawn(c->onOrderRefresh(), "orders refresh after a refund");
}
