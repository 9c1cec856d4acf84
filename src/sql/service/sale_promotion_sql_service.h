#pragma once
// Sales promotions. Fields the backend sends in more than one form (a number, or a list or a map of
// ratios and relations) are stored as they came, lists and maps as JSON text.
#include "model/sale_promotion_entity.h"
#include "sql/sql_record_service.h"

class SalePromotionSqlService : public SqlRecordService<SalePromotionEntity> {
public:
    SalePromotionSqlService();

    QCoro::Task<qint64> add(SalePromotionEntity p);
    QCoro::Task<int> delById(QString id);
    QCoro::Task<std::vector<SalePromotionEntity>> getAllList();
    QCoro::Task<bool> batchAddByList(std::vector<SalePromotionEntity> list, SqlReplace* replace = nullptr);
};
