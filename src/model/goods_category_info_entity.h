#pragma once
// One category of the shop's two-level goods category tree; the row of the local category table.
#include "model/base/record_schema.h"

struct GoodsCategoryInfoEntity {
    QString id;
    QString pid;  // empty at the top level
    QString tree; // own id at the top level, else "parent.own"
    std::optional<QString> categoryCode;
    std::optional<QString> pic;
    QString shopId;
    QString name;
    QString style;
    qint64 status = 0; // read only
    std::optional<qint64> sort;
    qint64 isShow = 1;
    qint64 isShowMall = 1;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(GoodsCategoryInfoEntity)
};
