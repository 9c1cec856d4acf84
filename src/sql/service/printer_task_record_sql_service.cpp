/*
 * Logs print tasks in the printer_task_record table: add writes a task once, and later changes to
 * it go through updateData.
 */
#include "sql/service/printer_task_record_sql_service.h"
#include "sql/history_purge.h"

PrinterTaskRecordSqlService::PrinterTaskRecordSqlService() : SqlRecordService(QStringLiteral("printer_task_record")) {}

QCoro::Task<bool> PrinterTaskRecordSqlService::add(PrinterTaskRecordEntity r)
{
    auto task = insertRecord(std::move(r), SqlConflict::ignore);
    // An ignored insert gives no positive row id, so a repeated task yields false.
    co_return (co_await task) > 0;
}

QCoro::Task<std::vector<PrinterTaskRecordEntity>> PrinterTaskRecordSqlService::getList(int page, std::optional<qint64> status)
{
    SqlWhere where;
    // An absent status means no filter; status 0 is a value like the others and lists only the
    // tasks with 0.
    if (status)
        where.eq("status", *status);
    return pageWhere(page, kPageSize, std::move(where), {{QStringLiteral("createdAt"), true}}, "getList");
}

QCoro::Task<int> PrinterTaskRecordSqlService::updateData(QString id, Json values)
{
    // A change that breaks a constraint is skipped instead of raised, and the count stays 0.
    return updateWhere(std::move(values), SqlWhere().eq("id", toStd(id)), SqlConflict::ignore, "updateData");
}

QCoro::Task<int> PrinterTaskRecordSqlService::delById(QString id) { return deleteById(std::move(id)); }

QCoro::Task<std::optional<PrinterTaskRecordEntity>> PrinterTaskRecordSqlService::getInfoById(QString id)
{
    return byId(std::move(id));
}

QCoro::Task<bool> PrinterTaskRecordSqlService::delHistoryData() { co_return HistoryPurge::printerTaskRecord(); }
