/*
 * Gives coupons and coupon templates their JSON form, with CouponInfoRelationList as the scope
 * entry of both. A coupon's isSelect is read but not written, so a copy made through JSON has it
 * false again; a template converts that key and drops it, having no member for it.
 */
#include "model/coupon_info_entity.h"

// In both users of this record a null relationList leaves the vector empty, but a value that is
// not a list, or a null element, throws and fails the whole record.
KV_RECORD_FIELDS(CouponInfoRelationList, KV_F(id), KV_F(barCode), KV_F(name))

KV_RECORD_FIELDS(CouponInfoMemberSnap, KV_F(id), KV_F(headImg), KV_F(name))

KV_RECORD_FIELDS(CouponInfoEntity, KV_F(id), KV_F(shopId), KV_F(couponId), KV_F(title), KV_F(memberId), KV_F(memberSnap),
                 KV_F(type), KV_F(getType), KV_F(ratio), KV_F(amount), KV_F(maxRatioAmount), KV_F(limitAmount),
                 KV_F(status), KV_F(getMethod), KV_F(classType), KV_F(editor), KV_F(relationList), KV_F(remark),
                 KV_F(checkAt), KV_F(expireTime), KV_F(startTime), KV_F(furnishMeal), KV_F(furnishExpress),
                 KV_F(furnishDraw), KV_F(furnishVir), KV_F(updatedAt), KV_F(createdAt), KV_F(isSelect).readOnly())

KV_RECORD_FIELDS(CouponInfoTemplateEntity, KV_F(id), KV_F(status), KV_F(templateId), KV_F(title), KV_F(shopId),
                 KV_F(fromTime), KV_F(toTime), KV_F(number), KV_F(limitNumber), KV_F(leftNumber), KV_F(amount),
                 KV_F(limitAmount), KV_F(isShow), KV_F(getType), KV_F(type), KV_F(ratio), KV_F(maxRatioAmount),
                 KV_F(track), KV_F(effectType), KV_F(effectDays), KV_F(relationList), KV_F(classType),
                 KV_F(furnishMeal), KV_F(furnishExpress), KV_F(furnishDraw), KV_F(furnishVir), KV_F(updatedAt),
                 KV_F(createdAt), KV_DROP("isSelect", bool))
