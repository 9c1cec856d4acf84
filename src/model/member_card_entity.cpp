/*
 * Gives the record schema the seventeen fields of a member card; the two Json fields use the same
 * plain entry as the typed ones.
 */
#include "model/member_card_entity.h"

KV_RECORD_FIELDS(MemberCardEntity, KV_F(id), KV_F(cardTemplateId), KV_F(name), KV_F(memberId), KV_F(amount), KV_F(type),
                 KV_F(merchantId), KV_F(shopId), KV_F(expireTime), KV_F(totalNumber), KV_F(usedNumber),
                 KV_F(leftNumber), KV_F(status), KV_F(barQrcode), KV_F(detail), KV_F(createdAt), KV_F(updatedAt))
