/*
 * Keeps card templates in their table through the base class: single records are inserted,
 * upserted or deleted by id, and lists are inserted together, into a replace if one is given.
 */
#include "sql/service/member_card_config_sql_service.h"

MemberCardConfigSqlService::MemberCardConfigSqlService() : SqlRecordService(QStringLiteral("memberCardConfig")) {}

QCoro::Task<qint64> MemberCardConfigSqlService::add(MemberCardConfigEntity r) { return insertRecord(std::move(r)); }

QCoro::Task<bool> MemberCardConfigSqlService::updateInfo(MemberCardConfigEntity r) { return upsertRecord(std::move(r)); }

QCoro::Task<int> MemberCardConfigSqlService::delById(QString id) { return deleteById(std::move(id)); }

QCoro::Task<bool> MemberCardConfigSqlService::batchAddByList(std::vector<MemberCardConfigEntity> list, SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}
