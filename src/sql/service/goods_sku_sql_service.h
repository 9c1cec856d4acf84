#pragma once
// The SKUs of the catalogue: bar codes, prices, stock and sell-out limits (pauseNumber: NULL no
// limit, else what may still be sold). A bar-code look-up only finds SKUs whose goods exist.
#include "model/goods_info_entity.h"
#include "sql/sql_record_service.h"

class GoodsSkuSqlService : public SqlRecordService<GoodsInfoSkuList> {
public:
    static constexpr int kPickerPageSize = 10;
    static inline const QString kAdHocSpuCode = QStringLiteral("SPU00001");

    GoodsSkuSqlService();

    // Writes the list in one transaction, each row stamped with now (into a replace's staging copy).
    QCoro::Task<bool> batchAddByMap(std::vector<GoodsInfoSkuList> skus, SqlReplace* replace = nullptr);
    // Maps of "id" and "pauseNumber" (missing: no limit), one transaction.
    QCoro::Task<bool> batchUpdateDataById(std::vector<Json> maps);
    // SKUs matching where, newest first.
    QCoro::Task<std::vector<GoodsInfoSkuList>> getAllList(SqlWhere where = {});
    // The SKUs under a sell-out limit.
    QCoro::Task<std::vector<GoodsInfoSkuList>> getPausedList();
    QCoro::Task<std::optional<GoodsInfoSkuList>> getInfoById(QString id);
    // The goods item of the first SKU with that bar code, holding that SKU alone, stock 0.
    QCoro::Task<std::optional<GoodsInfoEntity>> getInfoByCode(QString barCode);
    QCoro::Task<std::optional<QString>> getSkuIdByCode(QString barCode);
    QCoro::Task<bool> updateInfoById(QString id, Json values);
    QCoro::Task<int> delByGoodsId(QString goodsId);
    // Ends every sell-out limit; true when the table has rows.
    QCoro::Task<bool> cancelAllCheckGoods();
    // The goods picker: SKUs with their goods (not the ad-hoc goods), 10 a page. filter is empty
    // or holds the texts "categoryId" (a category path) and "searchWord" (either may be ""); one
    // without both gives one page and no goods.
    QCoro::Task<SqlPageResult<GoodsInfoEntity>> getList(int page, Json filter);
};
