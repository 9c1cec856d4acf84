/*
 * Lists the clerk fields that belong to the record; a struct member left out here would not be
 * part of it.
 */
#include "model/sales_clerk_entity.h"

KV_RECORD_FIELDS(SalesClerkEntity, KV_F(id), KV_F(shopId), KV_F(merchantId), KV_F(telephone), KV_F(name), KV_F(status),
                 KV_F(code), KV_F(isSale), KV_F(saleType), KV_F(saleMember), KV_F(saleSporadic), KV_F(isService),
                 KV_F(serviceType), KV_F(serviceMember), KV_F(serviceSporadic), KV_F(achievementAmount),
                 KV_F(discipleNumber), KV_F(createdAt), KV_F(updatedAt))
