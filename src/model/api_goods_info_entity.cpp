/*
 * Hands the goods record's fields to the record macro, the counterpart of KV_RECORD in the struct.
 */
#include "model/api_goods_info_entity.h"

// The names listed here must match the struct's members; a member added there needs its entry here
// too.
KV_RECORD_FIELDS(ApiGoodsInfoEntity, KV_F(id), KV_F(categoryId), KV_F(unitName), KV_F(shopId), KV_F(name), KV_F(type),
                 KV_F(lowPrice), KV_F(packFee), KV_F(lowMemberPrice), KV_F(coverImg), KV_F(images), KV_F(searchWord),
                 KV_F(tips), KV_F(status), KV_F(typeEnum), KV_F(isStock), KV_F(isPauseSale), KV_F(enableLabel),
                 KV_F(isDel), KV_F(isShowMall), KV_F(isShowCash), KV_F(salesNumber), KV_F(stockNumber),
                 KV_F(description), KV_F(skuList), KV_F(skuSnap), KV_F(groupSnap), KV_F(sort), KV_F(createdAt),
                 KV_F(updatedAt))
