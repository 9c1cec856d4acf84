/*
 * Keeps the member levels in the memberLevel table by handing each call to the shared record
 * service, which does the SQL.
 */
#include "sql/service/member_level_sql_service.h"

MemberLevelSqlService::MemberLevelSqlService() : SqlRecordService(QStringLiteral("memberLevel")) {}

QCoro::Task<qint64> MemberLevelSqlService::add(MemberLevelEntity r) { return insertRecord(std::move(r)); }

QCoro::Task<int> MemberLevelSqlService::delById(QString id) { return deleteById(std::move(id)); }

QCoro::Task<std::vector<MemberLevelEntity>> MemberLevelSqlService::getAllList()
{
    // No filter, no sort and limit -1: the whole table, in no promised order.
    return listWhere(SqlWhere(), {}, -1, 0, "getAllList");
}

QCoro::Task<bool> MemberLevelSqlService::batchAddByList(std::vector<MemberLevelEntity> list, SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}
