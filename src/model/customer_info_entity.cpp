/*
 * Registers every field of the on-account customer under its member name; a field added to the
 * struct needs an entry here too.
 */
#include "model/customer_info_entity.h"

KV_RECORD_FIELDS(CustomerInfoEntity, KV_F(id), KV_F(merchantId), KV_F(shopId), KV_F(shopSnap), KV_F(code), KV_F(type),
                 KV_F(companyName), KV_F(name), KV_F(telephone), KV_F(images), KV_F(remark), KV_F(status),
                 KV_F(unSettleNumber), KV_F(unSettleAmount), KV_F(totalAmount), KV_F(hadSettleAmount),
                 KV_F(creatorId), KV_F(creatorName))
