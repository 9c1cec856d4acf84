#pragma once
// The log of print tasks, newest first, for preview and reprint. A task is logged once.
#include "model/printer_task_record_entity.h"
#include "sql/sql_record_service.h"

class PrinterTaskRecordSqlService : public SqlRecordService<PrinterTaskRecordEntity> {
public:
    static constexpr int kPageSize = 20;

    PrinterTaskRecordSqlService();

    // False when the task id is logged already (the stored row stays) or on failure.
    QCoro::Task<bool> add(PrinterTaskRecordEntity r);
    // Pages of 20 (from 1); only the tasks of that status when one is given (0, 1, -1).
    QCoro::Task<std::vector<PrinterTaskRecordEntity>> getList(int page, std::optional<qint64> status = std::nullopt);
    // The given columns of the task ({"status", "printerName", "updatedAt"}); the rows changed.
    QCoro::Task<int> updateData(QString id, Json values);
    QCoro::Task<int> delById(QString id);
    QCoro::Task<std::optional<PrinterTaskRecordEntity>> getInfoById(QString id);
    QCoro::Task<bool> delHistoryData();
};
