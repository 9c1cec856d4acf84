#pragma once
// Time-based charge rules of tables; only rules in force (status 1) are read back.
#include "model/table_reckon_rules_entity.h"
#include "sql/sql_record_service.h"

class TableReckonRulesSqlService : public SqlRecordService<TableReckonRulesEntity> {
public:
    TableReckonRulesSqlService();

    QCoro::Task<qint64> add(TableReckonRulesEntity r);
    QCoro::Task<bool> batchAddByList(std::vector<TableReckonRulesEntity> list, SqlReplace* replace = nullptr);
    QCoro::Task<bool> updateInfo(TableReckonRulesEntity r);
    QCoro::Task<int> delById(QString id);
    QCoro::Task<std::vector<TableReckonRulesEntity>> getAllList();
};
