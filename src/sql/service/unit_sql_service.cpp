/*
 * Applies the generic record operations to the table "unit"; the methods only forward, and errors
 * are logged and turned into failure values by SqlRecordService.
 */
#include "sql/service/unit_sql_service.h"

UnitSqlService::UnitSqlService() : SqlRecordService(QStringLiteral("unit")) {}

QCoro::Task<bool> UnitSqlService::add(UnitInfoEntity u)
{
    return insertOk(std::move(u));
}

QCoro::Task<bool> UnitSqlService::updateInfo(UnitInfoEntity u)
{
    return upsertRecord(std::move(u));
}

QCoro::Task<int> UnitSqlService::delById(QString id)
{
    return deleteById(std::move(id));
}

QCoro::Task<std::vector<UnitInfoEntity>> UnitSqlService::getAllList(SqlWhere where)
{
    // The -1 and 0 repeat the helper's defaults for limit and offset, given only to reach the last
    // argument, the name used in the log.
    return listWhere(std::move(where), {{QStringLiteral("sort"), true}}, -1, 0, "getAllList");
}

QCoro::Task<bool> UnitSqlService::batchAddByList(std::vector<UnitInfoEntity> list, SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}
