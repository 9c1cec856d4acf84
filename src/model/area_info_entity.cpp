/*
 * Lists the area row's fields for the record macro.
 */
#include "model/area_info_entity.h"

KV_RECORD_FIELDS(AreaInfoEntity, KV_F(id), KV_F(name), KV_F(shopId), KV_F(sort))
