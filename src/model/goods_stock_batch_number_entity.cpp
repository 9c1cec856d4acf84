/*
 * Lists the batch record's members for the record schema, tying the struct in the header to its
 * JSON form.
 */
#include "model/goods_stock_batch_number_entity.h"

// A member added to the struct needs its KV_F entry here to be read or written.
KV_RECORD_FIELDS(GoodsStockBatchNumberEntity, KV_F(id), KV_F(unitName), KV_F(orderNumber), KV_F(merchantId),
                 KV_F(shopId), KV_F(price), KV_F(totalAmount), KV_F(skuId), KV_F(productId), KV_F(productName),
                 KV_F(barCode), KV_F(spuCode), KV_F(planNumber), KV_F(actualNumber), KV_F(stockNumber), KV_F(status),
                 KV_F(manufactureDate), KV_F(expireDate), KV_F(expireWarnDate), KV_F(expireWarnStatus),
                 KV_F(thisBatch), KV_F(remainDays), KV_F(createdAt), KV_F(updatedAt))
