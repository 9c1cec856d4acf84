#pragma once
// Paid stored-value recharges of members; the shift's records, newest first.
#include "model/member_charge_record_entity.h"
#include "sql/sql_record_service.h"

class MemberChargeRecordSqlService : public SqlRecordService<MemberChargeRecordEntity> {
public:
    static constexpr int kPageSize = 20;

    MemberChargeRecordSqlService();

    // The row id; 0 on failure.
    QCoro::Task<qint64> add(MemberChargeRecordEntity r);
    // Every record created at or after the shift start.
    QCoro::Task<std::vector<MemberChargeRecordEntity>> getWorkTimeRangeAllList(qint64 workStart);
    // The records of the till terminalId created from workStart up to (not including) end,
    // newest first (a shift's: recharges made elsewhere are not its money); throws.
    std::vector<MemberChargeRecordEntity> workTimeRangeIn(qint64 workStart, qint64 end, const QString& terminalId) const;
    // Pages of 20 (from 1) of the same list.
    QCoro::Task<std::vector<MemberChargeRecordEntity>> getListByWorkTime(int page, qint64 workStart);

protected:
    // The card recharges share the record and the columns, in a table of their own.
    explicit MemberChargeRecordSqlService(const QString& table);
};
