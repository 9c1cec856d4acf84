#pragma once
// The newest program version offered by the backend; a record without id means none.
#include "model/base/record_schema.h"

struct UpdateVersionInfoEntity {
    std::optional<qint64> id;
    std::optional<QString> serviceType;
    std::optional<QString> type;
    std::optional<QString> typeName;
    std::optional<QString> version;
    std::optional<QString> content; // release notes
    std::optional<qint64> status;
    std::optional<QString> appOs;
    std::optional<QString> downloadPage;
    std::optional<QString> serialNo;
    std::optional<QString> uploadPath;
    std::optional<QString> updateUrl;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(UpdateVersionInfoEntity)
};
