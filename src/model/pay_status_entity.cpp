/*
 * Registers the payment answer and the paying member's record, which it nests as memberInfo.
 */
#include "model/pay_status_entity.h"

KV_RECORD_FIELDS(MemberInfo, KV_F(userId), KV_F(name), KV_F(telephone), KV_F(memberId))

KV_RECORD_FIELDS(PayStatusEntity, KV_F(id), KV_F(orderId), KV_F(status), KV_F(errorMsg), KV_F(tradeNumber),
                 KV_F(memberInfo))
