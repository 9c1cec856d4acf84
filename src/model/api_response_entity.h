#pragma once
// The envelope of every backend reply: {"data", "code", "message"}. Code 200 is success.
#include "model/base/record_schema.h"

struct ApiResponseEntity {
    Json data;                // the payload, handed on unchanged
    qint64 code = 200;
    QString message;          // the backend's text; shown only where a failed download step names its cause

    KV_RECORD(ApiResponseEntity)
};
