#pragma once
// One entry of the print log: the printed record's type name and JSON text, and the job's state
// (0 waiting, 1 printed, -1 failed) over all its printers, each printer's own outcome beside it.
#include "model/base/record_schema.h"

struct PrinterTaskRecordEntity {
    std::optional<QString> id;
    std::optional<QString> type; // the printed record's type name
    std::optional<QString> printType;
    std::optional<QString> printerName;
    std::optional<QString> content;
    std::optional<QString> operator_; // the clerk's name, or "未指定"
    qint64 status = 0;
    std::optional<qint64> updatedAt;
    std::optional<qint64> createdAt;
    // Each printer's part in the task, as JSON text: [{"id", "name", "status", "message"}].
    std::optional<QString> printerStatus;

    KV_RECORD(PrinterTaskRecordEntity)
};
