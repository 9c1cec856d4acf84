/*
 * Describes two nested records to the schema: the rule, and the goods or category items held in
 * its relationSnap list.
 */
#include "model/goods_time_span_show_entity.h"

KV_RECORD_FIELDS(GoodsTimeSpanShowRelationSnap, KV_F(id), KV_F(spuCode), KV_F(salePrice))

KV_RECORD_FIELDS(GoodsTimeSpanShowEntity, KV_F(id), KV_F(title), KV_F(shopId), KV_F(relationType), KV_F(relationSnap),
                 KV_F(startAt), KV_F(endAt), KV_F(status), KV_F(periodType), KV_F(periodTime), KV_F(periodDay),
                 KV_F(sort), KV_F(createdAt), KV_F(updatedAt))
