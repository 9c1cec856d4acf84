/*
 * Lists all twelve members of MemberCardConfigEntity for the record schema; a member added to the
 * struct needs an entry here too.
 */
#include "model/member_card_config_entity.h"

KV_RECORD_FIELDS(MemberCardConfigEntity, KV_F(id), KV_F(name), KV_F(amount), KV_F(number), KV_F(type), KV_F(shopId),
                 KV_F(effectType), KV_F(expireTime), KV_F(effectDay), KV_F(status), KV_F(createdAt), KV_F(updatedAt))
