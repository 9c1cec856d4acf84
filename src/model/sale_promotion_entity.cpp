/*
 * Registers a promotion with its combination switches, condition tiers, targets and member levels.
 * conditionRules, relationSnap and matchCrowd are optional lists, so an absent list stays distinct
 * from an empty one. isOk is the one readOnly entry, because it holds only for the order being
 * settled and is no lasting property of the promotion.
 */
#include "model/sale_promotion_entity.h"

// All three switches start at 0, so a new promotion combines with none of these until a switch is
// set to 1.
KV_RECORD_FIELDS(SalePromotionOverlying, KV_F(coupon), KV_F(memberPrice), KV_F(order))

KV_RECORD_FIELDS(SalePromotionConditionRules, KV_F(limitAmount), KV_F(discountAmount), KV_F(discountRatio),
                 KV_F(minNumberPerOrder))

KV_RECORD_FIELDS(SalePromotionRelationSnap, KV_F(id), KV_F(skuId), KV_F(barCode))

KV_RECORD_FIELDS(SalePromotionMatchCrowd, KV_F(id))

KV_RECORD_FIELDS(SalePromotionEntity, KV_F(id), KV_F(title), KV_F(merchantId), KV_F(supportCashier),
                 KV_F(supportMiniapp), KV_F(status), KV_F(allSelect), KV_F(isCycle), KV_F(periodType),
                 KV_F(relationList), KV_F(overlying), KV_F(periodDay), KV_F(periodTime), KV_F(discountType),
                 KV_F(specifyType), KV_F(discountRatio), KV_F(discountAmount), KV_F(startAt), KV_F(expireAt),
                 KV_F(limitNumber), KV_F(limitAmount), KV_F(ratioConfig), KV_F(extraAmount), KV_F(fixedAmount),
                 KV_F(giveNumber), KV_F(conditionRules), KV_F(giveRelationList), KV_F(relationType),
                 KV_F(relationSnap), KV_F(matchCrowdType), KV_F(matchCrowd), KV_F(scoreRatio), KV_F(detail),
                 KV_F(smsNotify), KV_F(minNumberPerOrder), KV_F(maxNumberPerOrder), KV_F(isOk).readOnly(),
                 KV_F(createdAt), KV_F(updatedAt))
