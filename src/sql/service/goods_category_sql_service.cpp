/*
 * Binds the shared record service to the category table and forwards to it, letting callers narrow
 * the list with their own condition.
 */
#include "sql/service/goods_category_sql_service.h"

GoodsCategorySqlService::GoodsCategorySqlService() : SqlRecordService(QStringLiteral("goodsCategory")) {}

QCoro::Task<bool> GoodsCategorySqlService::add(GoodsCategoryInfoEntity c)
{
    return insertOk(std::move(c));
}

QCoro::Task<bool> GoodsCategorySqlService::updateInfo(GoodsCategoryInfoEntity c)
{
    return upsertRecord(std::move(c));
}

QCoro::Task<bool> GoodsCategorySqlService::delById(QString id)
{
    // Awaits the number of deleted rows to turn it into a bool, so an unknown id gives false.
    co_return (co_await deleteById(std::move(id))) > 0;
}

QCoro::Task<std::vector<GoodsCategoryInfoEntity>> GoodsCategorySqlService::getAllList(SqlWhere where)
{
    // The default condition is empty and selects every category, lowest "sort" first.
    return listWhere(std::move(where), {{QStringLiteral("sort"), false}}, -1, 0, "getAllList");
}

QCoro::Task<std::optional<GoodsCategoryInfoEntity>> GoodsCategorySqlService::getInfoById(QString id)
{
    return byId(std::move(id));
}

QCoro::Task<bool> GoodsCategorySqlService::batchAddByList(std::vector<GoodsCategoryInfoEntity> list, SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}
