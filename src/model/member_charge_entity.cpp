/*
 * Lists the five fields of a recharge preset for the record schema, all as plain entries.
 */
#include "model/member_charge_entity.h"

KV_RECORD_FIELDS(MemberChargeEntity, KV_F(id), KV_F(name), KV_F(shopId), KV_F(originAmount), KV_F(amount))
