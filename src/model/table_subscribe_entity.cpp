/*
 * Lists the reservation's fields, from table and guest to arrival time, prepayment and status;
 * payType starts as "cash".
 */
#include "model/table_subscribe_entity.h"

KV_RECORD_FIELDS(TableSubscribeEntity, KV_F(id), KV_F(shopId), KV_F(tableId), KV_F(tableName), KV_F(userId),
                 KV_F(memberId), KV_F(theDay), KV_F(accurateTime), KV_F(persons), KV_F(name), KV_F(telephone),
                 KV_F(status), KV_F(leftMessage), KV_F(remark), KV_F(prePayAmount), KV_F(payType), KV_F(updatedAt),
                 KV_F(createdAt))
