#pragma once
// The units goods are sold by; listed highest sort first.
#include "model/unit_info_entity.h"
#include "sql/sql_record_service.h"

class UnitSqlService : public SqlRecordService<UnitInfoEntity> {
public:
    UnitSqlService();

    QCoro::Task<bool> add(UnitInfoEntity u);
    QCoro::Task<bool> updateInfo(UnitInfoEntity u);
    QCoro::Task<int> delById(QString id);
    QCoro::Task<std::vector<UnitInfoEntity>> getAllList(SqlWhere where = {});
    QCoro::Task<bool> batchAddByList(std::vector<UnitInfoEntity> list, SqlReplace* replace = nullptr);
};
