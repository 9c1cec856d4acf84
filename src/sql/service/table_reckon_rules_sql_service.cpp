/*
 * Each method hands its charge rule, list or id on to one inherited record helper; only the read
 * adds a condition of its own.
 */
#include "sql/service/table_reckon_rules_sql_service.h"

TableReckonRulesSqlService::TableReckonRulesSqlService() : SqlRecordService(QStringLiteral("tableReckonRules"), {{"reckonRules", JsonRule::whenSet}, {"exceedSpanRule", JsonRule::whenSet}, {"serviceFeeRules", JsonRule::whenNested}}) {}

QCoro::Task<qint64> TableReckonRulesSqlService::add(TableReckonRulesEntity r)
{
    return insertRecord(std::move(r));
}

QCoro::Task<bool> TableReckonRulesSqlService::batchAddByList(std::vector<TableReckonRulesEntity> list, SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}

QCoro::Task<bool> TableReckonRulesSqlService::updateInfo(TableReckonRulesEntity r)
{
    return upsertRecord(std::move(r));
}

QCoro::Task<int> TableReckonRulesSqlService::delById(QString id)
{
    return deleteById(std::move(id));
}

QCoro::Task<std::vector<TableReckonRulesEntity>> TableReckonRulesSqlService::getAllList()
{
    // A rule with another status stays stored but is not returned, and no order is asked for, so
    // callers must not rely on one.
    return listWhere(SqlWhere().eq("status", 1), {}, -1, 0, "getAllList");
}
