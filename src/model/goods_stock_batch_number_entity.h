/*
 * Holds one batch line as nearly all optional values, so an absent value stays distinct from a
 * zero or an empty text.
 */
#pragma once
// One purchase batch of a SKU, a row of the batch dialog.
#include "model/base/record_schema.h"

struct GoodsStockBatchNumberEntity {
    std::optional<qint64> id;
    std::optional<QString> unitName;
    std::optional<QString> orderNumber;
    std::optional<QString> merchantId;
    std::optional<QString> shopId;
    // Kept as raw Json instead of one fixed type, so check its kind before taking a number from
    // it.
    Json price;
    std::optional<double> totalAmount;
    std::optional<QString> skuId;
    // Raw Json too, unlike the text productId of GoodsStockSkuInfoEntity; convert before comparing
    // the two.
    Json productId;
    std::optional<QString> productName;
    std::optional<QString> barCode;
    std::optional<QString> spuCode;
    std::optional<double> planNumber;
    std::optional<double> actualNumber;
    std::optional<double> stockNumber;
    std::optional<qint64> status;
    std::optional<qint64> manufactureDate;
    std::optional<qint64> expireDate;
    std::optional<qint64> expireWarnDate;
    std::optional<qint64> expireWarnStatus;
    std::optional<QString> thisBatch;
    std::optional<qint64> remainDays;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(GoodsStockBatchNumberEntity)
};
