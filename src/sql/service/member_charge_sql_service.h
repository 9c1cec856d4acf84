#pragma once
// Recharge plans offered when a member tops up stored value (backend master data).
#include "model/member_charge_entity.h"
#include "sql/sql_record_service.h"

class MemberChargeSqlService : public SqlRecordService<MemberChargeEntity> {
public:
    MemberChargeSqlService();

    QCoro::Task<qint64> add(MemberChargeEntity r);
    // A pushed change; stored when the till lacks the plan.
    QCoro::Task<bool> updateInfo(MemberChargeEntity r);
    QCoro::Task<int> delById(QString id);
    QCoro::Task<std::vector<MemberChargeEntity>> getAllList();
    QCoro::Task<bool> batchAddByList(std::vector<MemberChargeEntity> list, SqlReplace* replace = nullptr);
};
