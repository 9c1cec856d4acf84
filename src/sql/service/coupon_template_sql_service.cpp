/*
 * Binds the shared record service to the coupon template table, with a JSON rule for relationList.
 */
#include "sql/service/coupon_template_sql_service.h"

CouponTemplateSqlService::CouponTemplateSqlService() : SqlRecordService(QStringLiteral("couponTemplate"), {{"relationList", JsonRule::always}}) {}

QCoro::Task<bool> CouponTemplateSqlService::batchAddByList(std::vector<CouponInfoTemplateEntity> list, SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}
