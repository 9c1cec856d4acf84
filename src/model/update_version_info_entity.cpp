/*
 * Lists the fields of an offered version; its id is an optional integer, not text.
 */
#include "model/update_version_info_entity.h"

KV_RECORD_FIELDS(UpdateVersionInfoEntity, KV_F(id), KV_F(serviceType), KV_F(type), KV_F(typeName), KV_F(version),
                 KV_F(content), KV_F(status), KV_F(appOs), KV_F(downloadPage), KV_F(serialNo), KV_F(uploadPath),
                 KV_F(updateUrl), KV_F(createdAt), KV_F(updatedAt))
