#pragma once
// Templates of the member cards the shop sells (kept current, not read by the till).
#include "model/member_card_config_entity.h"
#include "sql/sql_record_service.h"

class MemberCardConfigSqlService : public SqlRecordService<MemberCardConfigEntity> {
public:
    MemberCardConfigSqlService();

    QCoro::Task<qint64> add(MemberCardConfigEntity r);
    // A pushed change; stored when the till lacks the template.
    QCoro::Task<bool> updateInfo(MemberCardConfigEntity r);
    QCoro::Task<int> delById(QString id);
    QCoro::Task<bool> batchAddByList(std::vector<MemberCardConfigEntity> list, SqlReplace* replace = nullptr);
};
