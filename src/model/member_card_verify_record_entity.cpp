/*
 * Lists the thirteen fields of one card use; the member, clerk and terminal snapshots are order
 * record types, whose own field lists are registered with the order.
 */
#include "model/member_card_verify_record_entity.h"

KV_RECORD_FIELDS(MemberCardVerifyRecordEntity, KV_F(id), KV_F(cardId), KV_F(memberId), KV_F(memberSnap), KV_F(name),
                 KV_F(number), KV_F(orderId), KV_F(cashierId), KV_F(cashierSnap), KV_F(terminalId),
                 KV_F(terminalSnap), KV_F(remark), KV_F(createdAt))
