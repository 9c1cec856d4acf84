/*
 * Ties the LED display's two settings to their JSON keys; absent ones keep 2400 and "auto".
 */
#include "model/com_led_device_info_entity.h"

KV_RECORD_FIELDS(ComLedDeviceInfoEntity, KV_F(baudRate), KV_F(model))
