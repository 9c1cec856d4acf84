/*
 * Reads card uses page by page, with the member, cashier and terminal snapshots held as JSON text.
 */
#include "sql/service/member_card_verify_record_sql_service.h"

MemberCardVerifyRecordSqlService::MemberCardVerifyRecordSqlService()
    : SqlRecordService(QStringLiteral("memberCardVerifyRecord"),
                       {{"memberSnap", JsonRule::always}, {"cashierSnap", JsonRule::always}, {"terminalSnap", JsonRule::always}})
{
}

QCoro::Task<std::vector<MemberCardVerifyRecordEntity>> MemberCardVerifyRecordSqlService::getList(int page)
{
    // Sorted before paging, so page 1 holds the 20 latest uses.
    return pageWhere(page, kPageSize, SqlWhere(), {{QStringLiteral("createdAt"), true}}, "getList");
}
