/*
 * Binds the goods catalogue records to their keys. GoodsInfoEntity nests its dimensions, set-meal
 * groups and allowed options, but its SKUs are only read with it: skuList is readOnly, so saving a
 * goods item does not save its SKUs, which have to be written to their own table. A copy made
 * through the map has an empty skuList and printNumber back at 1. The key recipeList is named with
 * a type but has no member; the item keeps option ids in recipeInfoMap instead.
 */
#include "model/goods_info_entity.h"

// pauseNumber is optional here, so null (no limit) must not be turned into 0.
KV_RECORD_FIELDS(GoodsInfoSkuList, KV_F(id), KV_F(barCode), KV_F(productId), KV_F(originPrice), KV_F(firstShared),
                 KV_F(secondShared), KV_F(costPrice), KV_F(memberPrice), KV_F(memberPrice2), KV_F(memberPrice3),
                 KV_F(memberPrice4), KV_F(salePrice), KV_F(stockNumber), KV_F(pauseNumber), KV_F(isExtendUnit),
                 KV_F(defaultUnit), KV_F(skuUnitName), KV_F(skuUnitRatio), KV_F(specSnap), KV_F(coverImg),
                 KV_F(createdAt))

KV_RECORD_FIELDS(GoodsInfoSkuSnap, KV_F(name), KV_F(value))

KV_RECORD_FIELDS(GoodsInfoGroupSnapGoods, KV_F(id), KV_F(name), KV_F(categoryId), KV_F(unitName), KV_F(salePrice),
                 KV_F(totalPrice), KV_F(number), KV_F(refundNumber), KV_F(barCode), KV_F(spuCode))

KV_RECORD_FIELDS(GoodsInfoGroupSnap, KV_F(title), KV_F(goods), KV_F(number))

KV_RECORD_FIELDS(GoodsInfoRecipeInfoMap, KV_F(id), KV_F(content))

KV_RECORD_FIELDS(GoodsInfoRecipeListMap, KV_F(id), KV_F(name), KV_F(number), KV_F(content))

KV_RECORD_FIELDS(GoodsInfoEntity, KV_F(id), KV_F(categoryId), KV_F(categoryCode), KV_F(unitName), KV_F(strategyId),
                 KV_F(shopId), KV_F(name), KV_F(lowPrice), KV_F(packFee), KV_F(lowMemberPrice), KV_F(coverImg),
                 KV_F(images), KV_F(searchWord), KV_F(tips), KV_F(status), KV_F(typeEnum), KV_F(isStock),
                 KV_F(isMulUnit), KV_F(isPauseSale), KV_F(pauseNumber), KV_F(enableLabel), KV_F(isDel),
                 KV_F(salesNumber), KV_F(stockNumber), KV_F(description), KV_F(pluCode), KV_F(skuList).readOnly(),
                 KV_F(skuSnap), KV_F(spuCode), KV_F(groupSnap), KV_F(recipeInfoMap), KV_F(sort), KV_F(isShowMall),
                 KV_F(isShowCash), KV_F(shelfSwitch), KV_F(shelfLife), KV_F(shelfWarnLine), KV_F(createdAt),
                 KV_F(updatedAt), KV_DROP("recipeList", std::vector<GoodsInfoRecipeListMap>),
                 KV_F(printNumber).readOnly())
