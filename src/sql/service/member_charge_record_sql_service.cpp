/*
 * Inserts recharge records and reads them back by creation time, whole, in pages or for one
 * terminal.
 */
#include "sql/service/member_charge_record_sql_service.h"

MemberChargeRecordSqlService::MemberChargeRecordSqlService() : MemberChargeRecordSqlService(QStringLiteral("memberChargeRecord")) {}

// Takes the table name so that a derived class gets the same JSON columns and queries on its own
// table.
MemberChargeRecordSqlService::MemberChargeRecordSqlService(const QString& table)
    : SqlRecordService(table, {{"memberSnap", JsonRule::always},
                               {"terminalSnap", JsonRule::always},
                               {"cashierSnap", JsonRule::always},
                               {"paymentList", JsonRule::always}})
{
}

QCoro::Task<qint64> MemberChargeRecordSqlService::add(MemberChargeRecordEntity r) { return insertRecord(std::move(r)); }

QCoro::Task<std::vector<MemberChargeRecordEntity>> MemberChargeRecordSqlService::getWorkTimeRangeAllList(qint64 workStart)
{
    return listWhere(SqlWhere().ge("createdAt", workStart), {{QStringLiteral("createdAt"), true}}, -1, 0, "getWorkTimeRangeAllList");
}

std::vector<MemberChargeRecordEntity> MemberChargeRecordSqlService::workTimeRangeIn(qint64 workStart, qint64 end, const QString& terminalId) const
{
    // The end is left out so that adjoining ranges share no record: one created at 200 is not in
    // 100 to 200 but in the range that starts at 200.
    return listIn(SqlWhere().ge("createdAt", workStart).lt("createdAt", end).eq("terminalId", toStd(terminalId)),
                  {{QStringLiteral("createdAt"), true}});
}

QCoro::Task<std::vector<MemberChargeRecordEntity>> MemberChargeRecordSqlService::getListByWorkTime(int page, qint64 workStart)
{
    // Same condition and order as getWorkTimeRangeAllList, with no terminal filter.
    return pageWhere(page, kPageSize, SqlWhere().ge("createdAt", workStart), {{QStringLiteral("createdAt"), true}},
                     "getListByWorkTime");
}
