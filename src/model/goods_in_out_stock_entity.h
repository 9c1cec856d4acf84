/*
 * Describes a stock movement as one document whose type gives the direction and whose lines each
 * copy the goods data they need.
 */
#pragma once
// A stock-in ("other") or stock-out ("other-out") document with its lines.
#include "model/base/record_schema.h"

// Every field is optional, so a missing price or quantity stays distinct from a zero one; check
// before using a value.
struct GoodsInOutStockList {
    std::optional<double> originPrice;
    std::optional<QString> categoryName;
    std::optional<QString> spuCode;
    std::optional<QString> shopId;
    std::optional<QString> id;
    std::optional<QString> skuId;
    std::optional<QString> productId;
    std::optional<QString> unitName;
    std::optional<double> salePrice;
    std::optional<double> costPrice;
    std::optional<double> guidePrice;
    std::optional<QString> barCode;
    std::optional<QString> specSnap;
    std::optional<QString> skuUnitName;
    std::optional<double> skuUnitRatio;
    std::optional<QString> name;
    std::optional<qint64> isExtendUnit;
    std::optional<qint64> shelfSwitch;
    std::optional<qint64> shelfLife;
    std::optional<qint64> shelfWarnLine;
    std::optional<QString> categoryId;
    std::optional<double> number;
    std::optional<qint64> manufactureDate;

    KV_RECORD(GoodsInOutStockList)
};

struct GoodsInOutStockEntity {
    std::optional<QString> type;
    std::optional<qint64> time;
    std::optional<QString> purveyorName;
    std::optional<qint64> totalAmount;
    std::optional<qint64> paidAmount;
    // Held as raw Json, unlike time, so check its kind before reading it as a number.
    Json paidAt;
    // May be absent as well as empty; test it before looping.
    std::optional<std::vector<GoodsInOutStockList>> list;

    KV_RECORD(GoodsInOutStockEntity)
};
