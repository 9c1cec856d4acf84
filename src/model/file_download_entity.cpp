/*
 * Registers both fields of a picture-download request, its type and url.
 */
#include "model/file_download_entity.h"

KV_RECORD_FIELDS(FileDownloadEntity, KV_F(type), KV_F(url))
