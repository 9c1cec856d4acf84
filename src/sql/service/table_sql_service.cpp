/*
 * Hands each call for dining tables on to an inherited record helper. updateInfo passes a whole
 * record, while updateStatusById sets one column and leaves the rest of the row as it is.
 */
#include "sql/service/table_sql_service.h"
#include "common/enum_meta.h"

TableSqlService::TableSqlService() : SqlRecordService(QStringLiteral("tables"), {{"reckonIds", JsonRule::whenSet}, {"bindProductList", JsonRule::whenSet}}) {}

QCoro::Task<qint64> TableSqlService::add(TableInfoEntity t)
{
    return insertRecord(std::move(t));
}

QCoro::Task<bool> TableSqlService::batchAddByList(std::vector<TableInfoEntity> list, SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}

QCoro::Task<bool> TableSqlService::updateInfo(TableInfoEntity t)
{
    return upsertRecord(std::move(t));
}

QCoro::Task<int> TableSqlService::updateStatusById(QString id, TableStatus status)
{
    // The status is stored as the text enumName gives, not as a number.
    Json values = {{"status", toStd(enumName(status))}};
    return updateWhere(std::move(values), SqlWhere().eq("id", toStd(id)), SqlConflict::replace, "updateStatusById");
}

QCoro::Task<int> TableSqlService::delById(QString id)
{
    return deleteById(std::move(id));
}

QCoro::Task<std::vector<TableInfoEntity>> TableSqlService::getAllList()
{
    // No condition and a limit of -1: the whole table is read.
    return listWhere(SqlWhere(), {{QStringLiteral("sort"), false}}, -1, 0, "getAllList");
}

QCoro::Task<std::optional<TableInfoEntity>> TableSqlService::getInfoById(QString id)
{
    return byId(std::move(id));
}
