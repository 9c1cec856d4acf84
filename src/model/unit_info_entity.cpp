/*
 * Lists the unit's fields; type starts as "normal" and ratio as 0.
 */
#include "model/unit_info_entity.h"

KV_RECORD_FIELDS(UnitInfoEntity, KV_F(id), KV_F(name), KV_F(sort), KV_F(isSystem), KV_F(ratio), KV_F(type))
