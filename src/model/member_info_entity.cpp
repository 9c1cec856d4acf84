/*
 * Registers a member and the shop where the member registered. Level, cards and coupons are nested
 * as full records, so their fields are changed in the lists of their own types, not here.
 */
#include "model/member_info_entity.h"

KV_RECORD_FIELDS(RegisterShopInfo, KV_F(id), KV_F(shopName), KV_F(address), KV_F(phone))

KV_RECORD_FIELDS(MemberInfoEntity, KV_F(id), KV_F(merchantId), KV_F(shopId), KV_F(headImg), KV_F(userId), KV_F(name),
                 KV_F(telephone), KV_F(code), KV_F(amount), KV_F(birthDay), KV_F(score), KV_F(sex),
                 KV_F(consumeAmount), KV_F(consumeNumber), KV_F(lastConsumeAt), KV_F(levelId), KV_F(password),
                 KV_F(levelInfo), KV_F(registerShopInfo), KV_F(createdAt), KV_F(cardList), KV_F(couponList))
