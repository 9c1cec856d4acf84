/*
 * Binds the shared record service to the area table and forwards each call to it.
 */
#include "sql/service/area_sql_service.h"

AreaSqlService::AreaSqlService() : SqlRecordService(QStringLiteral("area")) {}

QCoro::Task<qint64> AreaSqlService::add(AreaInfoEntity a) { return insertRecord(std::move(a)); }

QCoro::Task<bool> AreaSqlService::batchAddByList(std::vector<AreaInfoEntity> list, SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}

QCoro::Task<bool> AreaSqlService::updateInfo(AreaInfoEntity a) { return upsertRecord(std::move(a)); }

QCoro::Task<int> AreaSqlService::delById(QString id) { return deleteById(std::move(id)); }

QCoro::Task<std::vector<AreaInfoEntity>> AreaSqlService::getAllList()
{
    // The empty list names no sort column, unlike the category and option group lists, which order
    // by "sort".
    return listWhere(SqlWhere(), {}, -1, 0, "getAllList");
}
