/*
 * Keeps the shop's clerks in the saleClerk table and lists the active ones by role.
 */
#include "sql/service/sales_clerk_sql_service.h"

SalesClerkSqlService::SalesClerkSqlService() : SqlRecordService(QStringLiteral("saleClerk")) {}

QCoro::Task<qint64> SalesClerkSqlService::add(SalesClerkEntity c)
{
    return insertRecord(std::move(c));
}

QCoro::Task<int> SalesClerkSqlService::delById(QString id)
{
    return deleteById(std::move(id));
}

QCoro::Task<std::vector<SalesClerkEntity>> SalesClerkSqlService::getSaleClerkAllList()
{
    // A clerk with both isSale and isService 1 is in this list and in getServiceClerkAllList; one
    // whose status is not 1 stays stored but is in neither.
    return listWhere(SqlWhere().eq("status", 1).eq("isSale", 1), {{QStringLiteral("updatedAt"), true}}, -1, 0, "getSaleClerkAllList");
}

QCoro::Task<std::vector<SalesClerkEntity>> SalesClerkSqlService::getServiceClerkAllList()
{
    return listWhere(SqlWhere().eq("status", 1).eq("isService", 1), {{QStringLiteral("updatedAt"), true}}, -1, 0, "getServiceClerkAllList");
}

QCoro::Task<bool> SalesClerkSqlService::batchAddByList(std::vector<SalesClerkEntity> list, SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}
