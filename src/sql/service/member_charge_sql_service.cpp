/*
 * Keeps the memberCharge table through the base class: records are inserted, upserted or deleted
 * one by one, lists are inserted together, and a read returns the whole table.
 */
#include "sql/service/member_charge_sql_service.h"

MemberChargeSqlService::MemberChargeSqlService() : SqlRecordService(QStringLiteral("memberCharge")) {}

QCoro::Task<qint64> MemberChargeSqlService::add(MemberChargeEntity r) { return insertRecord(std::move(r)); }

QCoro::Task<bool> MemberChargeSqlService::updateInfo(MemberChargeEntity r) { return upsertRecord(std::move(r)); }

QCoro::Task<int> MemberChargeSqlService::delById(QString id) { return deleteById(std::move(id)); }

QCoro::Task<std::vector<MemberChargeEntity>> MemberChargeSqlService::getAllList()
{
    // No sort is given, so callers must not rely on the order.
    return listWhere(SqlWhere(), {}, -1, 0, "getAllList");
}

QCoro::Task<bool> MemberChargeSqlService::batchAddByList(std::vector<MemberChargeEntity> list, SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}
