#pragma once
// Goods categories in two levels (tree: the parent id, ".", the own id). A category is stored
// with isShow as it was sent.
#include "model/goods_category_info_entity.h"
#include "sql/sql_record_service.h"

class GoodsCategorySqlService : public SqlRecordService<GoodsCategoryInfoEntity> {
public:
    GoodsCategorySqlService();

    QCoro::Task<bool> add(GoodsCategoryInfoEntity c);
    QCoro::Task<bool> updateInfo(GoodsCategoryInfoEntity c);
    QCoro::Task<bool> delById(QString id);
    QCoro::Task<std::vector<GoodsCategoryInfoEntity>> getAllList(SqlWhere where = {});
    QCoro::Task<std::optional<GoodsCategoryInfoEntity>> getInfoById(QString id);
    QCoro::Task<bool> batchAddByList(std::vector<GoodsCategoryInfoEntity> list, SqlReplace* replace = nullptr);
};
