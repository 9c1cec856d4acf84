/*
 * Lists the reply envelope's fields for the record macro.
 */
#include "model/api_response_entity.h"

KV_RECORD_FIELDS(ApiResponseEntity, KV_F(data), KV_F(code), KV_F(message))
