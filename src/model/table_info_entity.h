#pragma once
// One dining table with the goods bound to it; the row of the local table "tables".
#include "model/base/record_schema.h"

struct TableBindProductInfo {
    std::optional<QString> productId;
    std::optional<QString> skuId;
    std::optional<QString> barCode; // looked up in the local SKU table
    std::optional<qint64> number;
    std::optional<qint64> type; // 0: quantity is the number of guests; else `number`
    qint64 isGive = 0;

    KV_RECORD(TableBindProductInfo)
};

struct TableInfoEntity {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> areaId;
    std::optional<double> amount;
    std::optional<qint64> maxCapacity;
    std::optional<qint64> sort;
    std::optional<qint64> type;
    std::optional<QString> status; // a TableStatus name
    std::optional<std::vector<QString>> reckonIds; // charge rules offered at opening
    std::optional<std::vector<TableBindProductInfo>> bindProductList;

    KV_RECORD(TableInfoEntity)
};
