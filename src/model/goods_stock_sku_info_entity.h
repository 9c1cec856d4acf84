/*
 * Holds one SKU's stock, prices, unit and category as optional values, with its ids as text.
 */
#pragma once
// The stock view of one SKU, a row of the stock query list.
#include "model/base/record_schema.h"

struct GoodsStockSkuInfoEntity {
    // Empty and 0.0 are different states here; value_or(0.0) would merge an absent figure with a
    // real zero.
    std::optional<double> stockNumber;
    std::optional<QString> productId;
    std::optional<QString> unitName;
    std::optional<double> salePrice;
    // Held as an optional integer, not a bool: testing the optional itself only tells whether a
    // value is present, even when that value is 0.
    std::optional<qint64> isMulUnit;
    std::optional<double> costPrice;
    std::optional<qint64> isBom;
    std::optional<double> skuUnitRatio;
    std::optional<double> originPrice;
    std::optional<QString> categoryName;
    std::optional<QString> barCode;
    std::optional<qint64> defaultUnit;
    std::optional<QString> specSnap;
    std::optional<QString> skuUnitName;
    std::optional<QString> name;
    std::optional<QString> spuCode;
    std::optional<QString> shopId;
    std::optional<QString> id;
    std::optional<qint64> isExtendUnit;
    std::optional<QString> skuId;
    std::optional<QString> categoryId;

    KV_RECORD(GoodsStockSkuInfoEntity)
};
