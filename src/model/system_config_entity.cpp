/*
 * Lists the setting's single field, currency, which starts as "￥".
 */
#include "model/system_config_entity.h"

KV_RECORD_FIELDS(SystemConfigEntity, KV_F(currency))
