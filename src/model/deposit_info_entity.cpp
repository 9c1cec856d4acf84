/*
 * Binds the deposit and its nested records to their keys. DepositInfoEntity holds the member,
 * creator and operator snapshots and the goods lines by value, so one deposit carries copies of
 * the people and goods involved and needs no lookup to show them.
 */
#include "model/deposit_info_entity.h"

// The three people snapshots differ: this one has no code, the creator's no headImg.
KV_RECORD_FIELDS(DepositInfoEntityMemberSnap, KV_F(id), KV_F(name), KV_F(telephone), KV_F(headImg))

KV_RECORD_FIELDS(DepositInfoEntityCreatorSnap, KV_F(id), KV_F(telephone), KV_F(name), KV_F(code))

KV_RECORD_FIELDS(DepositInfoEntityOperatorSnap, KV_F(id), KV_F(name), KV_F(code), KV_F(telephone), KV_F(headImg))

KV_RECORD_FIELDS(DepositCartEntity, KV_F(name), KV_F(coverImg), KV_F(productId), KV_F(skuId), KV_F(salePrice),
                 KV_F(totalPrice), KV_F(barCode), KV_F(categoryInfo), KV_F(number), KV_F(isDecimal), KV_F(typeEnum),
                 KV_F(groupSnap), KV_F(skuValue), KV_F(unitName))

KV_RECORD_FIELDS(DepositInfoEntity, KV_F(id), KV_F(showCode), KV_F(storeMonth), KV_F(expiredAt), KV_F(status),
                 KV_F(shopId), KV_F(userId), KV_F(operatorId), KV_F(operatorSnap), KV_F(operatorAt), KV_F(memberId),
                 KV_F(memberSnap), KV_F(productList), KV_F(creatorId), KV_F(creatorSnap), KV_F(createdAt),
                 KV_F(creatorAt), KV_F(updatedAt))
