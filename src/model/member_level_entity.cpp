/*
 * Lists the seven fields of a member level, its discount type and ratio included.
 */
#include "model/member_level_entity.h"

KV_RECORD_FIELDS(MemberLevelEntity, KV_F(id), KV_F(name), KV_F(amountLine), KV_F(shopId), KV_F(view),
                 KV_F(discountType), KV_F(discountRatio))
