#include "controller/checkout/payment_row_of.h"
#include "utils/utils.h"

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
