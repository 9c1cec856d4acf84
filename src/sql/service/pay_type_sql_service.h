/*
 * Declares the store for pay types; getAllList gives only the displayed ones, while getInfoByType
 * looks at all of them.
 */
#pragma once
// The pay types offered at the till (isDisplay 1), highest sort first.
#include "model/pay_type_info_entity.h"
#include "sql/sql_record_service.h"

class PayTypeSqlService : public SqlRecordService<PayTypeInfoEntity> {
public:
    PayTypeSqlService();

    QCoro::Task<qint64> add(PayTypeInfoEntity p);
    QCoro::Task<bool> updateInfo(PayTypeInfoEntity p);
    QCoro::Task<int> delById(QString id);
    QCoro::Task<std::vector<PayTypeInfoEntity>> getAllList();
    // Holds no value when no stored pay type matches.
    QCoro::Task<std::optional<PayTypeInfoEntity>> getInfoByType(QString payType);
    QCoro::Task<bool> batchAddByList(std::vector<PayTypeInfoEntity> list, SqlReplace* replace = nullptr);
};
