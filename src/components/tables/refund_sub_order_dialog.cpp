/*
 * Opens the refund panel on one sub-order and waits until it is done.
 */
#include "components/tables/refund_sub_order_dialog.h"
#include "components/orders/refund_order_dialog.h"

QCoro::Task<void> refundSubOrderDialog(QWidget* context, OrderEntity subOrder)
{
    auto refund = refundInPanel(context, std::move(subOrder), true, false, QStringLiteral("退单"));
    co_await std::move(refund);
}
