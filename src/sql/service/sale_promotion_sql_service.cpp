/*
 * Keeps sales promotions in the salePromotion table; getAllList applies no filter, so judging a
 * promotion's period and conditions is left to the caller.
 */
#include "sql/service/sale_promotion_sql_service.h"

// whenNested is for fields that come either as a number or as a list or map: a discountRatio of 8
// is stored as the number 8, [8, 9] as JSON text.
SalePromotionSqlService::SalePromotionSqlService() : SqlRecordService(QStringLiteral("salePromotion"), {{"relationList", JsonRule::always}, {"overlying", JsonRule::always}, {"periodDay", JsonRule::always}, {"periodTime", JsonRule::always}, {"conditionRules", JsonRule::whenSet}, {"matchCrowd", JsonRule::whenSet}, {"relationSnap", JsonRule::whenSet}, {"discountRatio", JsonRule::whenNested}, {"ratioConfig", JsonRule::whenNested}, {"extraAmount", JsonRule::whenNested}, {"fixedAmount", JsonRule::whenNested}, {"giveNumber", JsonRule::whenNested}, {"giveRelationList", JsonRule::whenNested}, {"smsNotify", JsonRule::whenNested}, {"maxNumberPerOrder", JsonRule::whenNested}}) {}

QCoro::Task<qint64> SalePromotionSqlService::add(SalePromotionEntity p)
{
    return insertRecord(std::move(p));
}

QCoro::Task<int> SalePromotionSqlService::delById(QString id)
{
    return deleteById(std::move(id));
}

QCoro::Task<std::vector<SalePromotionEntity>> SalePromotionSqlService::getAllList()
{
    return listWhere(SqlWhere(), {}, -1, 0, "getAllList");
}

QCoro::Task<bool> SalePromotionSqlService::batchAddByList(std::vector<SalePromotionEntity> list, SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}
