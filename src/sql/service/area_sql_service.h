#pragma once
// The areas of the floor plan, in the order the download sent them.
#include "model/area_info_entity.h"
#include "sql/sql_record_service.h"

class AreaSqlService : public SqlRecordService<AreaInfoEntity> {
public:
    AreaSqlService();

    QCoro::Task<qint64> add(AreaInfoEntity a);
    QCoro::Task<bool> batchAddByList(std::vector<AreaInfoEntity> list, SqlReplace* replace = nullptr);
    QCoro::Task<bool> updateInfo(AreaInfoEntity a);
    QCoro::Task<int> delById(QString id);
    QCoro::Task<std::vector<AreaInfoEntity>> getAllList();
};
