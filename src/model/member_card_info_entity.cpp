/*
 * Registers three nested records, from a single top-up tier through the perks to the card itself.
 * rechargePerquisite is the one entry made with KV_F_STRICT, which goes with the header's rule
 * that a bad tier list makes the whole card unreadable; a plain KV_F there would drop that
 * distinction.
 */
#include "model/member_card_info_entity.h"

KV_RECORD_FIELDS(MemberCardInfoRechargePerquisiteChargeList, KV_F(giftAmount), KV_F(amount), KV_F(key))

KV_RECORD_FIELDS(MemberCardInfoRechargePerquisite, KV_F(chargeList), KV_F(itemList), KV_F(typeList), KV_F(type),
                 KV_F(isOpen))

KV_RECORD_FIELDS(MemberCardInfoEntity, KV_F(id), KV_F(cardTemplateId), KV_F(merchantId), KV_F(cardNo), KV_F(shopId),
                 KV_F(name), KV_F(amount), KV_F(sendAmount), KV_F(paidAmount), KV_F(isShare), KV_F(coverImg),
                 KV_F(perquisite), KV_F(discountPerquisite), KV_F(startAt), KV_F(expireAt), KV_F(currencyAt),
                 KV_F(memberPerquisiteList), KV_F(status), KV_F_STRICT(rechargePerquisite))
