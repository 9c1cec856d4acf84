/*
 * Stores display rules through the base class, with the relation and the periods as JSON text
 * where they are set, and lists the enabled ones.
 */
#include "sql/service/goods_time_span_show_sql_service.h"

GoodsTimeSpanShowSqlService::GoodsTimeSpanShowSqlService()
    : SqlRecordService(QStringLiteral("goodsTimeSpanShow"),
                       {{"relationSnap", JsonRule::whenSet}, {"periodTime", JsonRule::whenSet}, {"periodDay", JsonRule::whenSet}})
{
}

QCoro::Task<qint64> GoodsTimeSpanShowSqlService::add(GoodsTimeSpanShowEntity r) { return insertRecord(std::move(r)); }

QCoro::Task<int> GoodsTimeSpanShowSqlService::delById(QString id) { return deleteById(std::move(id)); }

QCoro::Task<std::vector<GoodsTimeSpanShowEntity>> GoodsTimeSpanShowSqlService::getAllList()
{
    // Rules with a status other than 1 stay in the table and are only left out here.
    return listWhere(SqlWhere().eq("status", 1), {{QStringLiteral("sort"), true}}, -1, 0, "getAllList");
}

QCoro::Task<bool> GoodsTimeSpanShowSqlService::batchAddByList(std::vector<GoodsTimeSpanShowEntity> list, SqlReplace* replace)
{
    return insertAll(std::move(list), replace);
}
