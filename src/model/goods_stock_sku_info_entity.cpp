/*
 * Names the members of the SKU stock record that take part in its JSON form, one KV_F entry for
 * each.
 */
#include "model/goods_stock_sku_info_entity.h"

KV_RECORD_FIELDS(GoodsStockSkuInfoEntity, KV_F(stockNumber), KV_F(productId), KV_F(unitName), KV_F(salePrice),
                 KV_F(isMulUnit), KV_F(costPrice), KV_F(isBom), KV_F(skuUnitRatio), KV_F(originPrice),
                 KV_F(categoryName), KV_F(barCode), KV_F(defaultUnit), KV_F(specSnap), KV_F(skuUnitName), KV_F(name),
                 KV_F(spuCode), KV_F(shopId), KV_F(id), KV_F(isExtendUnit), KV_F(skuId), KV_F(categoryId))
