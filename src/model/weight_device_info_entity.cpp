/*
 * Lists the scale settings that toJson, and through it toString, draws on.
 */
#include "model/weight_device_info_entity.h"

KV_RECORD_FIELDS(WeightDeviceInfoEntity, KV_F(bank), KV_F(baudRate), KV_F(maxWeight), KV_F(model))
