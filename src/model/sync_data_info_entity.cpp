/*
 * Lists the fields of a change; sendTime is named without a struct member.
 */
#include "model/sync_data_info_entity.h"

KV_RECORD_FIELDS(SyncDataInfoEntity, KV_F(id), KV_F(type), KV_F(syncType), KV_F(isUp), KV_F(route), KV_F(content),
                 KV_F(createdAt), KV_DROP("sendTime", qint64))
