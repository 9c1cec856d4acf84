/*
 * Stores table reservations through the inherited record helpers and adds the queries over them.
 * Status is kept as text, written by updateStatusById and compared by the reads, so a reservation
 * leaves getWaitingOfDay and getEffectuateSubscribeByTable as soon as its status changes from
 * waitEffectuate.
 */
#include "sql/service/table_subscribe_sql_service.h"
#include "common/enum_meta.h"

TableSubscribeSqlService::TableSubscribeSqlService() : SqlRecordService(QStringLiteral("tableSubscribe")) {}

QCoro::Task<qint64> TableSubscribeSqlService::add(TableSubscribeEntity s) { return insertRecord(std::move(s)); }

QCoro::Task<bool> TableSubscribeSqlService::updateInfo(TableSubscribeEntity s) { return upsertRecord(std::move(s)); }

QCoro::Task<int> TableSubscribeSqlService::updateStatusById(QString id, TableSubscribeStatus status)
{
    Json values = {{"status", toStd(enumName(status))}};
    return updateWhere(std::move(values), SqlWhere().eq("id", toStd(id)), SqlConflict::replace, "updateStatusById");
}

QCoro::Task<int> TableSubscribeSqlService::delById(QString id) { return deleteById(std::move(id)); }

QCoro::Task<std::vector<TableSubscribeEntity>> TableSubscribeSqlService::getList(int page, QString day,
                                                                                 std::optional<TableSubscribeStatus> status,
                                                                                 QString tableId)
{
    // Conditions are joined only for the filters given: a day and a status without a table id test
    // theDay and status alone.
    SqlWhere where;
    if (!tableId.isEmpty())
        where.eq("tableId", toStd(tableId));
    if (!day.isEmpty())
        where.eq("theDay", toStd(day));
    if (status)
        where.eq("status", toStd(enumName(*status)));
    return pageWhere(page, kPageSize, std::move(where), {{QStringLiteral("updatedAt"), true}});
}

QCoro::Task<std::vector<TableSubscribeEntity>> TableSubscribeSqlService::getWaitingOfDay(QString day)
{
    // The text tested here must stay what enumName gives for the waiting state, since
    // updateStatusById stores that.
    SqlWhere where;
    where.eq("status", "waitEffectuate");
    if (!day.isEmpty())
        where.eq("theDay", toStd(day));
    return listWhere(std::move(where), {{QStringLiteral("accurateTime"), false}}, -1, 0, "getWaitingOfDay");
}

QCoro::Task<std::optional<TableSubscribeEntity>> TableSubscribeSqlService::getEffectuateSubscribeByTable(QString tableId)
{
    // Neither day nor order is given, so with several waiting reservations the caller cannot rely
    // on which one comes back.
    return firstWhere(SqlWhere().eq("tableId", toStd(tableId)).eq("status", "waitEffectuate"), {}, "getEffectuateSubscribeByTable");
}

QCoro::Task<std::optional<TableSubscribeEntity>> TableSubscribeSqlService::getInfoById(QString id) { return byId(std::move(id)); }
