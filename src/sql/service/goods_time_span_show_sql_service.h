#pragma once
// Time-span display rules: goods or categories on sale only within a period. The enabled rules
// are read highest sort first.
#include "model/goods_time_span_show_entity.h"
#include "sql/sql_record_service.h"

class GoodsTimeSpanShowSqlService : public SqlRecordService<GoodsTimeSpanShowEntity> {
public:
    GoodsTimeSpanShowSqlService();

    QCoro::Task<qint64> add(GoodsTimeSpanShowEntity r);
    QCoro::Task<int> delById(QString id);
    QCoro::Task<std::vector<GoodsTimeSpanShowEntity>> getAllList();
    QCoro::Task<bool> batchAddByList(std::vector<GoodsTimeSpanShowEntity> list, SqlReplace* replace = nullptr);
};
