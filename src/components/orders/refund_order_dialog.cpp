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
    QPointer<QWidget> ctx(context);
    QPointer<OrderController> c(OrderController::find());
    if (!c)
        co_return;
    ToastUtils::showLoading();
    auto start = c->initRefundOrder(order);
    const bool started = co_await std::move(start);
    ToastUtils::dismiss();
    if (!started) {
        ToastUtils::toastError(QStringLiteral("订单初始化失败,请联系客服"));
        co_return;
    }
    if (ctx && c) {
        auto* panel = new RefundOrderPanel(c.data(), QStringLiteral("支付退回"));
        auto shown = DialogHost::show<bool>(ctx.data(), panel);
        co_await std::move(shown);
    }
    if (!c)
        co_return;
    c->resetRefund();
    spawn(c->onOrderRefresh(), "orders refresh after a refund");
}
