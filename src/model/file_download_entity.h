#pragma once
// One request in the picture-download queue: "printerHeadImage" or "printerFooterImage".
#include "model/base/record_schema.h"

struct FileDownloadEntity {
    std::optional<QString> type;
    std::optional<QString> url;

    KV_RECORD(FileDownloadEntity)
};
