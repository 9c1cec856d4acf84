/*
 * Gives the extended settings and their two nested records a key table each, used for both reading
 * and writing JSON.
 */
#include "model/cash_extend_config_entity.h"

KV_RECORD_FIELDS(CashExtendConfigScreenConfig, KV_F(adList), KV_F(second))

KV_RECORD_FIELDS(CashExtendConfigWaterNoConfig, KV_F(model), KV_F(start), KV_F(deviceNo))

KV_RECORD_FIELDS(CashExtendConfigEntity, KV_F(id), KV_F(screenConfig), KV_F(waterNoConfig), KV_F(createdAt),
                 KV_F(updatedAt))
