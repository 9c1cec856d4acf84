/*
 * Lists the three balance fields for the record schema, each under its member name.
 */
#include "model/member_balance_entity.h"

KV_RECORD_FIELDS(MemberBalanceEntity, KV_F(payAmount), KV_F(balance), KV_F(score))
