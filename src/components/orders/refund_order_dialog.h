#pragma once
// "退单": the refund of a paid order, whole or by chosen quantities of its lines, with a reason.
// Returns when the dialog has closed (after a confirmation, once the refund is saved).
#include "model/order_entity.h"
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<void> refundOrderDialog(QWidget* context, OrderEntity order);
