#pragma once
// "退单" of one sub-order (a batch of dishes) of a table: the refund screen of an order, with the
// sub-order's own refunds; the confirmed refund goes to the table floor, which stores it with the
// table's sub-orders and takes the quantities off the table's open order.
#include "model/order_entity.h"
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<void> refundSubOrderDialog(QWidget* context, OrderEntity subOrder);
