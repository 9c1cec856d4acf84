#pragma once
// Paid sales and recharges of member cards: the recharge records' rows, in their own table.
#include "sql/service/member_charge_record_sql_service.h"

class MemberCardChargeRecordSqlService : public MemberChargeRecordSqlService {
public:
    MemberCardChargeRecordSqlService();
};
