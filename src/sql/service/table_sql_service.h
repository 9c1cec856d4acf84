/*
 * Declares the store of table records, with coroutines that write whole records, change a status
 * alone, delete by id, and read one table or all of them.
 */
#pragma once
// The dining tables of the floor, lowest sort first.
#include "model/table_info_entity.h"
#include "model/enums.h"
#include "sql/sql_record_service.h"

class TableSqlService : public SqlRecordService<TableInfoEntity> {
public:
    TableSqlService();

    QCoro::Task<qint64> add(TableInfoEntity t);
    QCoro::Task<bool> batchAddByList(std::vector<TableInfoEntity> list, SqlReplace* replace = nullptr);
    QCoro::Task<bool> updateInfo(TableInfoEntity t);
    QCoro::Task<int> updateStatusById(QString id, TableStatus status);
    QCoro::Task<int> delById(QString id);
    QCoro::Task<std::vector<TableInfoEntity>> getAllList();
    QCoro::Task<std::optional<TableInfoEntity>> getInfoById(QString id);
};
