#pragma once
// A time-span display rule: goods (by SPU code) or categories (by id) offered only while the rule
// is in force, optionally at its price; the row of the local table "goodsTimeSpanShow".
#include "model/base/record_schema.h"

struct GoodsTimeSpanShowRelationSnap {
    std::optional<QString> id;
    std::optional<QString> spuCode;
    std::optional<double> salePrice; // none: the goods' own price

    KV_RECORD(GoodsTimeSpanShowRelationSnap)
};

struct GoodsTimeSpanShowEntity {
    std::optional<QString> id;
    std::optional<QString> title;
    std::optional<QString> shopId;
    QString relationType = QStringLiteral("product"); // "product" or "category"
    std::optional<std::vector<GoodsTimeSpanShowRelationSnap>> relationSnap;
    qint64 startAt = 0;
    qint64 endAt = 0; // 0: no end for "day", "week", "month"
    std::optional<qint64> status; // 1 enabled
    std::optional<QString> periodType; // "date", "day", "week", "month"
    std::vector<QString> periodTime; // first and last bound the daily window
    std::vector<QString> periodDay;  // weekdays "1".."7" or days "1".."31"
    std::optional<qint64> sort;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(GoodsTimeSpanShowEntity)
};
