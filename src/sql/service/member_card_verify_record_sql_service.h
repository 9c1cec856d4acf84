#pragma once
// Uses of member cards, newest first (read only).
#include "model/member_card_verify_record_entity.h"
#include "sql/sql_record_service.h"

class MemberCardVerifyRecordSqlService : public SqlRecordService<MemberCardVerifyRecordEntity> {
public:
    static constexpr int kPageSize = 20;

    MemberCardVerifyRecordSqlService();

    QCoro::Task<std::vector<MemberCardVerifyRecordEntity>> getList(int page);
};
