#pragma once
// One change travelling between this till and the backend: made here and queued for upload
// ("isUp" 1), or pushed by the backend and to be applied ("isUp" anything else). Also the row of
// the local sync queue.
#include "model/base/record_schema.h"

struct SyncDataInfoEntity {
    std::optional<QString> id;   // 32 hex digits for a change made here
    std::optional<QString> type; // a SyncDataType name (or "device", "tableEvent", ...)
    QString syncType = QStringLiteral("init"); // "sync" for a pushed change event
    qint64 isUp = 1;
    std::optional<QString> route;   // "add", "patch", "delete", "closed", ...
    std::optional<QString> content; // the payload as JSON text
    std::optional<qint64> createdAt;

    KV_RECORD(SyncDataInfoEntity)
};
