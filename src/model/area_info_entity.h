#pragma once
// One area of the floor plan under which tables are grouped; the row of the local table "area".
#include "model/base/record_schema.h"

struct AreaInfoEntity {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> shopId;
    std::optional<qint64> sort;

    KV_RECORD(AreaInfoEntity)
};
