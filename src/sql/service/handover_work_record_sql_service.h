#pragma once
// Finished shift hand-overs; written once, never read back by the till.
#include "model/handover_work_record_entity.h"
#include "sql/sql_record_service.h"

class HandoverWorkRecordSqlService : public SqlRecordService<HandoverWorkRecordEntity> {
public:
    HandoverWorkRecordSqlService();

    // The row id; 0 on failure.
    QCoro::Task<qint64> add(HandoverWorkRecordEntity r);
};
