/*
 * Binds the shared recharge-record code to the card recharge table.
 */
#include "sql/service/member_card_charge_record_sql_service.h"

MemberCardChargeRecordSqlService::MemberCardChargeRecordSqlService()
    : MemberChargeRecordSqlService(QStringLiteral("memberCardChargeRecord"))
{
}
