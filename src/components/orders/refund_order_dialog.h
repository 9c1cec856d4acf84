#pragma once
// "退单": the refund of a paid order, whole or by chosen quantities of its lines, with a reason.
// Returns when the dialog has closed (after a confirmation, once the refund is saved).
#include "model/order_entity.h"
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<void> refundOrderDialog(QWidget* context, OrderEntity order);

// What every refund dialog does: the order made ready for its refund (a table's sub-order when
// subOrder; under the busy overlay when busy), the refund panel titled title, and the orders
// list refreshed once it has closed.
QCoro::Task<void> refundInPanel(QWidget* context, OrderEntity order, bool subOrder, bool busy, QString title);
