#include "components/tables/refund_sub_order_dialog.h"
#include "components/orders/refund_order_panel.h"
#include "components/shared/dialog_host.h"
#include "controller/orders/order_controller.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>
#include <QWidget>

QCoro::Task<void> refundSubOrderDialog(QWidget* context, OrderEntity subOrder)
{
    QPointer<QWidget> ctx(context);
    QPointer<OrderController> c(OrderController::find());
    if (!c)
        co_return;
    auto start = c->initRefundOrder(subOrder, true);
    if (!co_await std::move(start)) {
        ToastUtils::toastError(QStringLiteral("订单初始化失败,请联系客服"));
        co_return;
    }
    if (ctx && c) {
        auto* panel = new RefundOrderPanel(c.data(), QStringLiteral("退单"));
        auto shown = DialogHost::show<bool>(ctx.data(), panel);
        co_await std::move(shown);
    }
    if (!c)
        co_return;
    c->resetRefund();
    spawn(c->onOrderRefresh(), "orders refresh after a refund");
}
