/*
 * Lists the points-rule fields: how points are earned, spent, capped and expire.
 */
#include "model/shop_score_config_entity.h"

KV_RECORD_FIELDS(ShopScoreConfigEntity, KV_F(id), KV_F(deductNumber), KV_F(maxDeductAmount), KV_F(maxDeductRatio),
                 KV_F(sendRatio), KV_F(withExpired), KV_F(expiredDate), KV_F(createdAt), KV_F(updatedAt))
