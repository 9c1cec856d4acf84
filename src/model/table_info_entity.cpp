/*
 * Lists the fields of a dining table and of the bound goods it carries in bindProductList.
 */
#include "model/table_info_entity.h"

KV_RECORD_FIELDS(TableBindProductInfo, KV_F(productId), KV_F(skuId), KV_F(barCode), KV_F(number), KV_F(type),
                 KV_F(isGive))

KV_RECORD_FIELDS(TableInfoEntity, KV_F(id), KV_F(name), KV_F(areaId), KV_F(amount), KV_F(maxCapacity), KV_F(sort),
                 KV_F(type), KV_F(status), KV_F(reckonIds), KV_F(bindProductList))
