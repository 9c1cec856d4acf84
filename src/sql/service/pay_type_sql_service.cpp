/*
 * Keeps the pay types in the payType table, passing each call to the shared record service with
 * its filter and sort.
 */
#include "sql/service/pay_type_sql_service.h"

PayTypeSqlService::PayTypeSqlService() : SqlRecordService(QStringLiteral("payType")) {}

QCoro::Task<qint64> PayTypeSqlService::add(PayTypeInfoEntity p)
{
    return insertRecord(std::move(p));
}

QCoro::Task<bool> PayTypeSqlService::updateInfo(PayTypeInfoEntity p)
{
    // An upsert, so a changed pay type the till lacks is inserted.
    return upsertRecord(std::move(p));
}

QCoro::Task<int> PayTypeSqlService::delById(QString id)
{
    return deleteById(std::move(id));
}

QCoro::Task<std::vector<PayTypeInfoEntity>> PayTypeSqlService::getAllList()
{
    return listWhere(SqlWhere().eq("isDisplay", 1), {{QStringLiteral("sort"), true}}, -1, 0, "getAllList");
}

QCoro::Task<std::optional<PayTypeInfoEntity>> PayTypeSqlService::getInfoByType(QString payType)
{
    // isDisplay is not tested, so a hidden pay type is found too. With no sort given, which of
    // several rows of one type comes back is open.
    return firstWhere(SqlWhere().eq("payType", toStd(payType)), {}, "getInfoByType");
}

QCoro::Task<bool> PayTypeSqlService::batchAddByList(std::vector<PayTypeInfoEntity> list, SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}
