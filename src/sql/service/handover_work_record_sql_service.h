#pragma once
// Finished shift hand-overs; written once. The till reads back only when the last one ended.
#include "model/handover_work_record_entity.h"
#include "sql/sql_record_service.h"

class HandoverWorkRecordSqlService : public SqlRecordService<HandoverWorkRecordEntity> {
public:
    HandoverWorkRecordSqlService();

    // The row id; 0 on failure.
    QCoro::Task<qint64> add(HandoverWorkRecordEntity r);
    // The latest endTime stored; nothing when there is none or on failure (logged).
    std::optional<qint64> latestEndTime() const;
};
