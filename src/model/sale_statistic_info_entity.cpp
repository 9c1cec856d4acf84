/*
 * Gives the sales row and the printed report their field lists; the report's list field holds such
 * rows.
 */
#include "model/sale_statistic_info_entity.h"

KV_RECORD_FIELDS(SaleStatisticInfoEntity, KV_F(id), KV_F(goodsId), KV_F(skuId), KV_F(spec), KV_F(name), KV_F(typeEnum),
                 KV_F(isTakeaway), KV_F(isGive), KV_F(number), KV_F(price))

KV_RECORD_FIELDS(GoodsSaleStatisticPrintEntity, KV_F(list), KV_F(totalPrice), KV_F(startTime), KV_F(endTime),
                 KV_F(cashierSnap))
