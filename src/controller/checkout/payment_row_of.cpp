/*
 * Builds a payment row from a pay type and merges two payment lists of one order by row id.
 */
#include "controller/checkout/payment_row_of.h"
#include "utils/utils.h"
#include <algorithm>

OrderEntityPaymentList paymentRowOf(const PayTypeInfoEntity& type, const QString& orderId)
{
    OrderEntityPaymentList row;
    row.id = Utils::uuid();
    row.orderId = orderId;
    row.payType = type.payType;
    row.payTypeId = type.id;
    row.payName = type.payName;
    row.isIdeal = type.isIdeal;
    return row;
}

std::vector<OrderEntityPaymentList> joinedPayments(std::vector<OrderEntityPaymentList> stored, const std::vector<OrderEntityPaymentList>& held)
{
    for (const OrderEntityPaymentList& p : held) {
        // A held row without an id is appended without a search. Rows already appended are
        // searched too, so an id repeated in held goes in once.
        const bool known = p.id && std::any_of(stored.begin(), stored.end(), [&](const OrderEntityPaymentList& s) { return s.id == p.id; });
        if (!known)
            stored.push_back(p);
    }
    return stored;
}
