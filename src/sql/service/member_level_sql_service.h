/*
 * Declares the store for member levels: records can be added, deleted by id, listed in full or
 * written as a batch, each through a coroutine.
 */
#pragma once
// Member levels with their discount (backend master data).
#include "model/member_level_entity.h"
#include "sql/sql_record_service.h"

class MemberLevelSqlService : public SqlRecordService<MemberLevelEntity> {
public:
    MemberLevelSqlService();

    QCoro::Task<qint64> add(MemberLevelEntity r);
    QCoro::Task<int> delById(QString id);
    QCoro::Task<std::vector<MemberLevelEntity>> getAllList();
    QCoro::Task<bool> batchAddByList(std::vector<MemberLevelEntity> list, SqlReplace* replace = nullptr);
};
