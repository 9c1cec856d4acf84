#pragma once
// The shop's coupon templates, filled by the download only.
#include "model/coupon_info_entity.h"
#include "sql/sql_record_service.h"

class CouponTemplateSqlService : public SqlRecordService<CouponInfoTemplateEntity> {
public:
    CouponTemplateSqlService();

    QCoro::Task<bool> batchAddByList(std::vector<CouponInfoTemplateEntity> list, SqlReplace* replace = nullptr);
};
