#pragma once
// One goods-sales row per sold or refunded cart line (the row of the local table
// "saleStatistic"), and the printed goods-sales report.
#include "model/base/record_schema.h"
#include "model/order_entity.h"

struct SaleStatisticInfoEntity {
    std::optional<QString> id; // MD5 of order id + line id
    std::optional<QString> goodsId;
    std::optional<QString> skuId;
    std::optional<QString> spec;
    std::optional<QString> name;
    std::optional<QString> typeEnum;
    double isTakeaway = 0.0; // flags held as reals
    double isGive = 0.0;
    double number = 0.0;
    double price = 0.0;

    KV_RECORD(SaleStatisticInfoEntity)
};

struct GoodsSaleStatisticPrintEntity {
    std::vector<SaleStatisticInfoEntity> list;
    double totalPrice = 0.0;
    std::optional<qint64> startTime;
    std::optional<qint64> endTime;
    std::optional<OrderEntityCashierSnap> cashierSnap;

    KV_RECORD(GoodsSaleStatisticPrintEntity)
};
