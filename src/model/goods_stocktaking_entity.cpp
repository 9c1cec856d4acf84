/*
 * Gives the record schema the member list of a stocktaking line, so the line can be converted from
 * and to JSON.
 */
#include "model/goods_stocktaking_entity.h"

KV_RECORD_FIELDS(GoodsStocktakingEntity, KV_F(skuId), KV_F(name), KV_F(costPrice), KV_F(salePrice),
                 KV_F(inventoryNumber), KV_F(unitName), KV_F(specSnap), KV_F(skuUnitRatio), KV_F(skuUnitName),
                 KV_F(isExtendUnit), KV_F(spuCode), KV_F(barCode), KV_F(thisBatch), KV_F(shelfSwitch),
                 KV_F(purchaseMapId), KV_F(productId), KV_F(productName), KV_F(originNumber))
