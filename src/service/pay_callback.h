#pragma once
// The owner of a payment step: called once, with the finished row, when the step is paid.
#include "model/order_entity.h"
#include <functional>
#include <qcoro/qcorotask.h>

using PayCallback = std::function<QCoro::Task<void>(OrderEntityPaymentList)>;
