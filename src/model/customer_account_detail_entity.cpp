/*
 * Maps an on-account entry and its clerk snapshot to JSON; unSettleNumber, nearlyTime and shopSnap
 * are Json members, so their values are taken and written back unchanged, whatever their kind.
 */
#include "model/customer_account_detail_entity.h"

KV_RECORD_FIELDS(CustomerAccountDetailCashierSnap, KV_F(name), KV_F(code), KV_F(headImg))

KV_RECORD_FIELDS(CustomerAccountDetailEntity, KV_F(id), KV_F(merchantId), KV_F(shopId), KV_F(familiarizeId),
                 KV_F(totalAmount), KV_F(settleAmount), KV_F(amount), KV_F(orderId), KV_F(name), KV_F(telephone),
                 KV_F(remark), KV_F(status), KV_F(settleStatus), KV_F(cashierId), KV_F(cashierSnap),
                 KV_F(unSettleNumber), KV_F(nearlyTime), KV_F(shopSnap), KV_F(createdAt), KV_F(updatedAt))
