/*
 * Registers the field lists of an order and of the records it is built from: shop, clerk,
 * terminal, member and address snapshots, the table stay, payments, discounts and refunds. The
 * order holds these records as members, so a change to one list reaches every order that carries
 * that record. The clerk and terminal snapshots also serve the top-up and card-use records, which
 * have to be considered when either changes. Three payment fields and seven order fields are
 * marked readOnly, matching the header's notes "in memory only" and "read only"; a field that must
 * be stored with the row must not carry that mark.
 */
#include "model/order_entity.h"

// These four values are a copy of the shop's details, kept beside the order's own shopId. In the
// lists below, similar names are treated differently: payAmount is a plain entry while paidAmount
// is readOnly, and a payment's memberId is plain while its memberName, userId and telephone are
// readOnly. The order's own memberId and userId are both plain.
KV_RECORD_FIELDS(OrderEntityShopSnap, KV_F(id), KV_F(shopName), KV_F(logo), KV_F(shopCode))

KV_RECORD_FIELDS(OrderEntityCashierSnap, KV_F(id), KV_F(name), KV_F(code), KV_F(telephone), KV_F(headImg))

KV_RECORD_FIELDS(OrderEntityTerminalSnap, KV_F(id), KV_F(name), KV_F(macId))

KV_RECORD_FIELDS(OrderEntityMemberSnap, KV_F(id), KV_F(name), KV_F(telephone), KV_F(levelId), KV_F(headImg),
                 KV_F(score), KV_F(amount), KV_F(discountRatio), KV_F(discountType), KV_F(levelName))

KV_RECORD_FIELDS(OrderEntityCreatorSnap, KV_F(telephone), KV_F(headImg), KV_F(nickName))

KV_RECORD_FIELDS(OrderEntityAddressSnap, KV_F(id), KV_F(name), KV_F(telephone), KV_F(lat), KV_F(lng), KV_F(city),
                 KV_F(detail))

KV_RECORD_FIELDS(OrderEntityOperatorSnap, KV_F(id), KV_F(name), KV_F(telephone))

KV_RECORD_FIELDS(OrderEntityTableParty, KV_F(id), KV_F(orderId), KV_F(tableId), KV_F(shopId), KV_F(status),
                 KV_F(tableName), KV_F(counts), KV_F(reckonId), KV_F(openTime), KV_F(endTime), KV_F(pauseDuration))

KV_RECORD_FIELDS(OrderEntityPaymentList, KV_F(id), KV_F(orderId), KV_F(payType), KV_F(payTypeId), KV_F(memberId),
                 KV_F(payName), KV_F(authCode), KV_F(amount), KV_F(received), KV_F(changeFee), KV_F(status),
                 KV_F(isIdeal), KV_F(isPrePay), KV_F(isOpenCashDrawer), KV_F(tradeNumber), KV_F(relationId),
                 KV_F(mainstayId), KV_F(createdAt), KV_F(memberName).readOnly(), KV_F(userId).readOnly(),
                 KV_F(telephone).readOnly())

KV_RECORD_FIELDS(OrderEntityDiscountAmountList, KV_F(id), KV_F(type), KV_F(name), KV_F(percentage), KV_F(score),
                 KV_F(isSubOrder), KV_F(amount), KV_F(relationList))

KV_RECORD_FIELDS(OrderEntityRefundOrderList, KV_F(id), KV_F(refundAmount), KV_F(orderNo), KV_F(cartList))

KV_RECORD_FIELDS(OrderEntity, KV_F(id), KV_F(masterId), KV_F(orderNo), KV_F(shopId), KV_F(shopSnap), KV_F(merchantId),
                 KV_F(cashierId), KV_F(cashierSnap), KV_F(serialNo), KV_F(status), KV_F(isMaster), KV_F(isAccepted),
                 KV_F(orderType), KV_F(sendType), KV_F(productType), KV_F(cartList),
                 KV_F(actionOrderGoods).readOnly(), KV_F(paidAmount).readOnly(), KV_F(fastAmount).readOnly(),
                 KV_F(printType).readOnly(), KV_F(couponInfo).readOnly(), KV_F(refundOrderList).readOnly(),
                 KV_F(totalRecipePrice), KV_F(originAmount), KV_F(productAmount), KV_F(payAmount),
                 KV_F(refundAmount), KV_F(amount), KV_F(packFee), KV_F(totalCostPrice), KV_F(tableId),
                 KV_F(familiarizeId), KV_F(predateOrderId), KV_F(userCouponId), KV_F(tableParty),
                 KV_F(discountAmount), KV_F(discountAmountList), KV_F(memberId), KV_F(userId), KV_F(memberSnap),
                 KV_F(creatorSnap), KV_F(terminalId), KV_F(terminalSnap), KV_F(discountInfo), KV_F(paymentList),
                 KV_F(addressSnap), KV_F(remark), KV_F(isHandle).readOnly(), KV_F(deductScore), KV_F(paidTime),
                 KV_F(reckonFee), KV_F(reckonHoldTime), KV_F(guideId), KV_F(guideName), KV_F(claimNo),
                 KV_F(claimAt), KV_F(claimStatus), KV_F(createdAt), KV_F(updatedAt))
