#pragma once
// One goods unit; the row of the local unit table.
#include "model/base/record_schema.h"

struct UnitInfoEntity {
    std::optional<QString> id;
    std::optional<QString> name;
    qint64 sort = 0;
    qint64 isSystem = 0;
    double ratio = 0.0;
    QString type = QStringLiteral("normal");

    KV_RECORD(UnitInfoEntity)
};
