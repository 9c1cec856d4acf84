/*
 * Registers the top-up record and its own member snapshot. Payments, clerk and terminal reuse the
 * order's record types, so a field changed there also changes what a top-up record carries.
 */
#include "model/member_charge_record_entity.h"

KV_RECORD_FIELDS(MemberChargeRecordMemberSnap, KV_F(id), KV_F(name), KV_F(telephone), KV_F(sex), KV_F(integral),
                 KV_F(walletAmount))

KV_RECORD_FIELDS(MemberChargeRecordEntity, KV_F(id), KV_F(orderNo), KV_F(paymentList), KV_F(memberId),
                 KV_F(memberSnap), KV_F(amount), KV_F(payAmount), KV_F(remark), KV_F(cashierId), KV_F(relationId),
                 KV_F(cashierSnap), KV_F(status), KV_F(terminalId), KV_F(terminalSnap), KV_F(updatedAt),
                 KV_F(createdAt))
