/*
 * Registers the device row; isOnline is named with a type but has no struct member, so its value
 * is not kept.
 */
#include "model/device_info_entity.h"

KV_RECORD_FIELDS(DeviceInfoEntity, KV_F(id), KV_F(shopId), KV_F(name), KV_F(address), KV_F(vendorId), KV_F(productId),
                 KV_F(type), KV_F(subType), KV_F(connectionType), KV_F(status), KV_F(port), KV_F(categoryIds),
                 KV_F(config), KV_F(createdAt), KV_F(updatedAt), KV_DROP("isOnline", bool))
