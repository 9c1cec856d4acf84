/*
 * Registers a wallet movement and the member snapshot nested in it. The snapshot has the same six
 * field names as the one in the top-up record but is a separate struct, so a change to one does
 * not reach the other.
 */
#include "model/member_wallet_record_entity.h"

KV_RECORD_FIELDS(MemberWalletRecordMemberSnap, KV_F(id), KV_F(name), KV_F(telephone), KV_F(sex), KV_F(integral),
                 KV_F(walletAmount))

KV_RECORD_FIELDS(MemberWalletRecordEntity, KV_F(id), KV_F(prePayId), KV_F(type), KV_F(shopId), KV_F(memberId),
                 KV_F(memberSnap), KV_F(isDeduct), KV_F(status), KV_F(amount), KV_F(payAmount), KV_F(balance),
                 KV_F(payTypeId), KV_F(payName), KV_F(failMsg), KV_F(remark), KV_F(orderId), KV_F(createdAt),
                 KV_F(updatedAt))
