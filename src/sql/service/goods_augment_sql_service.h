#pragma once
// Option groups offered with goods (cooking methods, add-ons); their options are JSON text.
#include "model/goods_augment_entity.h"
#include "sql/sql_record_service.h"

class GoodsAugmentSqlService : public SqlRecordService<GoodsAugmentEntity> {
public:
    GoodsAugmentSqlService();

    QCoro::Task<qint64> add(GoodsAugmentEntity a);
    QCoro::Task<int> delById(QString id);
    QCoro::Task<std::vector<GoodsAugmentEntity>> getAllList();
    QCoro::Task<bool> batchAddByList(std::vector<GoodsAugmentEntity> list, SqlReplace* replace = nullptr);
};
