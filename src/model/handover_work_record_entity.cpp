/*
 * Describes a shift record and its two kinds of subtotal to the record schema. The subtotal
 * records fill the shift's paymentList and saleTypeList, while its cashier, terminal and product
 * data use record types declared in the order and sale statistic headers.
 */
#include "model/handover_work_record_entity.h"

// The totals here match those of SaleStatisticSaleType, but isIdeal exists only for a payment. A
// total added to both kinds of subtotal has to be entered in both lists.
KV_RECORD_FIELDS(SaleStatisticPaymentInfo, KV_F(id), KV_F(payType), KV_F(payName), KV_F(totalAmount),
                 KV_F(totalNumber), KV_F(payAmount), KV_F(payNumber), KV_F(refundAmount), KV_F(refundNumber),
                 KV_F(isIdeal))

KV_RECORD_FIELDS(SaleStatisticSaleType, KV_F(id), KV_F(name), KV_F(totalAmount), KV_F(totalNumber), KV_F(payAmount),
                 KV_F(payNumber), KV_F(refundAmount), KV_F(refundNumber))

KV_RECORD_FIELDS(HandoverWorkRecordEntity, KV_F(id), KV_F(startTime), KV_F(endTime), KV_F(shopId), KV_F(cashierId),
                 KV_F(cashierSnap), KV_F(terminalId), KV_F(terminalSnap), KV_F(prepareAmount),
                 KV_F(totalTurnoverAmount), KV_F(receivedAmount), KV_F(totalOrderNumber), KV_F(totalOrderAmount),
                 KV_F(realCashAmount), KV_F(totalRefundOrderNumber), KV_F(totalRefundOrderAmount),
                 KV_F(cashPayAmount), KV_F(cashPayNumber), KV_F(wechatPayAmount), KV_F(wechatPayNumber),
                 KV_F(aliPayAmount), KV_F(aliPayNumber), KV_F(cloudPayAmount), KV_F(cloudPayNumber),
                 KV_F(bankPayAmount), KV_F(bankPayNumber), KV_F(otherPayAmount), KV_F(otherPayNumber),
                 KV_F(memberDepositAmount), KV_F(memberDepositNumber), KV_F(memberChargeOrderAmount),
                 KV_F(memberChargeOrderNumber), KV_F(toZeroAmount), KV_F(discountAmount), KV_F(memberDiscountAmount),
                 KV_F(totalDiscountAmount), KV_F(remark), KV_F(productList), KV_F(memberPayAmount),
                 KV_F(memberPayNumber), KV_F(paymentList), KV_F(saleTypeList))
