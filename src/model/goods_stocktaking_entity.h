/*
 * Carries one stocktaking line, with optional quantities, prices and unit data, between JSON and
 * the program.
 */
#pragma once
// One counted line of a stocktaking.
#include "model/base/record_schema.h"

struct GoodsStocktakingEntity {
    std::optional<QString> skuId;
    std::optional<QString> name;
    std::optional<double> costPrice;
    std::optional<double> salePrice;
    std::optional<double> inventoryNumber;
    std::optional<QString> unitName;
    std::optional<QString> specSnap;
    std::optional<double> skuUnitRatio;
    std::optional<QString> skuUnitName;
    std::optional<qint64> isExtendUnit;
    std::optional<QString> spuCode;
    std::optional<QString> barCode;
    std::optional<QString> thisBatch;
    std::optional<qint64> shelfSwitch;
    // An integer, while skuId and productId are text, so it needs converting before it is compared
    // or joined with them.
    std::optional<qint64> purchaseMapId;
    std::optional<QString> productId;
    std::optional<QString> productName;
    std::optional<double> originNumber;

    KV_RECORD(GoodsStocktakingEntity)
};
