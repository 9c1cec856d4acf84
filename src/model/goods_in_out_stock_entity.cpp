/*
 * Binds the stock document and its lines to their keys. The lines are nested under list, so one
 * map carries the whole document, and no field is marked readOnly, so everything set in the
 * structs is written.
 */
#include "model/goods_in_out_stock_entity.h"

KV_RECORD_FIELDS(GoodsInOutStockList, KV_F(originPrice), KV_F(categoryName), KV_F(spuCode), KV_F(shopId), KV_F(id),
                 KV_F(skuId), KV_F(productId), KV_F(unitName), KV_F(salePrice), KV_F(costPrice), KV_F(guidePrice),
                 KV_F(barCode), KV_F(specSnap), KV_F(skuUnitName), KV_F(skuUnitRatio), KV_F(name),
                 KV_F(isExtendUnit), KV_F(shelfSwitch), KV_F(shelfLife), KV_F(shelfWarnLine), KV_F(categoryId),
                 KV_F(number), KV_F(manufactureDate))

KV_RECORD_FIELDS(GoodsInOutStockEntity, KV_F(type), KV_F(time), KV_F(purveyorName), KV_F(totalAmount),
                 KV_F(paidAmount), KV_F(paidAt), KV_F(list))
