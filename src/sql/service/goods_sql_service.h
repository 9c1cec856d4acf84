#pragma once
// The goods catalogue. A goods item and its SKUs are written and deleted together, in one
// transaction; every read attaches the item's SKUs (newest first) and their summed stock.
#include "model/goods_info_entity.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/sql_record_service.h"

class GoodsSqlService : public SqlRecordService<GoodsInfoEntity> {
public:
    static constexpr int kPageSize = 30;

    GoodsSqlService();

    // Writes the SKUs (all of a 规格 or multi-unit item, else the first) and the goods row;
    // the goods row id, or 0 (nothing written) for an item without SKUs or on failure.
    QCoro::Task<qint64> add(GoodsInfoEntity goods);
    // Goods and their SKUs (every SKU of each item, as the download sends them) in one
    // transaction; items without SKUs are skipped. Into a replace of {"goods", "goodsSku"}.
    QCoro::Task<bool> batchAddByList(std::vector<GoodsInfoEntity> list, SqlReplace* replace = nullptr);
    QCoro::Task<bool> updateInfoById(QString id, Json values);
    // The goods row and its SKUs.
    QCoro::Task<bool> delById(QString id);

    // Pages of 30 by sort and creation, newest first; the category path matches as a prefix,
    // the search text anywhere in searchWord (as typed: quotes and "%" are plain characters).
    QCoro::Task<std::vector<GoodsInfoEntity>> getList(int page, QString categoryPath, QString searchText);
    QCoro::Task<std::vector<GoodsInfoEntity>> getListByCash(int page, QString categoryPath, QString searchText);
    QCoro::Task<std::vector<GoodsInfoEntity>> getOpenStockList(int page, QString categoryPath);
    QCoro::Task<std::optional<GoodsInfoEntity>> getInfoById(QString id);
    QCoro::Task<std::optional<GoodsInfoEntity>> getInfoNoSkuById(QString id);

    GoodsSkuSqlService& skus() { return m_skus; }

protected:
    Json rowOf(const GoodsInfoEntity& g) const override;
    GoodsInfoEntity recordOf(const Json& row) const override;

private:
    QCoro::Task<std::vector<GoodsInfoEntity>> page(int page, SqlWhere where, QString categoryPath, QString searchText);
    std::vector<GoodsInfoEntity> withSkus(const std::vector<Json>& rows) const;

    GoodsSkuSqlService m_skus;
};
