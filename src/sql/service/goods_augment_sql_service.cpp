/*
 * Binds the shared record service to the option group table, with a JSON rule for content, and
 * forwards each call to it.
 */
#include "sql/service/goods_augment_sql_service.h"

GoodsAugmentSqlService::GoodsAugmentSqlService() : SqlRecordService(QStringLiteral("goodsAugment"), {{"content", JsonRule::always}}) {}

QCoro::Task<qint64> GoodsAugmentSqlService::add(GoodsAugmentEntity a)
{
    return insertRecord(std::move(a));
}

QCoro::Task<int> GoodsAugmentSqlService::delById(QString id)
{
    return deleteById(std::move(id));
}

QCoro::Task<std::vector<GoodsAugmentEntity>> GoodsAugmentSqlService::getAllList()
{
    // The flag true puts the highest "sort" first, the reverse of the category list.
    return listWhere(SqlWhere(), {{QStringLiteral("sort"), true}}, -1, 0, "getAllList");
}

QCoro::Task<bool> GoodsAugmentSqlService::batchAddByList(std::vector<GoodsAugmentEntity> list, SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}
