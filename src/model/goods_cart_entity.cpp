/*
 * Binds the cart line and its nested records to their keys, and so decides what survives when a
 * line is copied through its map. The last four fields of GoodsCartEntity are marked readOnly and
 * are left out on writing: a line with isMemberPrice true and maxRefundNumber 3 comes back with
 * false and 0, so set them again after a copy.
 */
#include "model/goods_cart_entity.h"

// An option is kept by name and count, without the id of the GoodsAugmentContent it was chosen
// from.
KV_RECORD_FIELDS(GoodsCartRecipe, KV_F(name), KV_F(number))

KV_RECORD_FIELDS(SalesClerkSnap, KV_F(id), KV_F(name), KV_F(code))

KV_RECORD_FIELDS(GoodsCartSkuSnap, KV_F(name), KV_F(value))

KV_RECORD_FIELDS(GoodsCartSkuList, KV_F(id), KV_F(barCode), KV_F(productId), KV_F(originPrice), KV_F(costPrice),
                 KV_F(memberPrice), KV_F(mealPrice), KV_F(salePrice), KV_F(stockNumber), KV_F(tagSnap),
                 KV_F(specSnap), KV_F(coverImg))

KV_RECORD_FIELDS(GoodsCartEntity, KV_F(id), KV_F(name), KV_F(unitName), KV_F(coverImg), KV_F(productId), KV_F(skuId),
                 KV_F(salePrice), KV_F(packFee), KV_F(originPrice), KV_F(memberPrice), KV_F(memberPrice2),
                 KV_F(memberPrice3), KV_F(memberPrice4), KV_F(enableLabel), KV_F(firstShared), KV_F(secondShared),
                 KV_F(totalPrice), KV_F(totalOriginPrice), KV_F(totalPackPrice), KV_F(costPrice), KV_F(totalCostPrice),
                 KV_F(totalRecipePrice), KV_F(discountPrice), KV_F(discountDesc), KV_F(categoryCode), KV_F(categoryId),
                 KV_F(categoryName), KV_F(barCode), KV_F(spuCode), KV_F(number), KV_F(refundNumber), KV_F(isDecimal),
                 KV_F(isStock), KV_F(isGive), KV_F(isTakeaway), KV_F(isExtendUnit), KV_F(skuUnitRatio),
                 KV_F(shelfSwitch), KV_F(isSalesLock), KV_F(typeEnum), KV_F(groupSnap), KV_F(skuValue), KV_F(recipe),
                 KV_F(guideList), KV_F(isMemberPrice).readOnly(), KV_F(maxRefundPrice).readOnly(),
                 KV_F(maxRefundNumber).readOnly(), KV_F(parentGroupCategoryName).readOnly())
