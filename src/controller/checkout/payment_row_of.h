#pragma once
// A payment row of an order paid by one pay type: a fresh id, the order, and the pay type's own
// fields (its kind, id and name, whether it is a real payment); the caller adds the amounts and
// whatever else its kind of payment keeps.
#include "model/order_entity.h"
#include "model/pay_type_info_entity.h"

OrderEntityPaymentList paymentRowOf(const PayTypeInfoEntity& type, const QString& orderId);

// An order's payments: the rows this till stored for it first, in their order, then the rows the
// order holds that are not among them (a prepayment taken at another till or by the backend has
// no row here). A stored row stands for its payment as this till recorded it.
std::vector<OrderEntityPaymentList> joinedPayments(std::vector<OrderEntityPaymentList> stored, const std::vector<OrderEntityPaymentList>& held);
