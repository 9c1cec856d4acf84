/*
 * Stores changes to goods, categories and sell-out limits together with the sync record that
 * describes each one. Where the record depends on stored rows or on stamps made while writing,
 * commitBuilt() runs a function that writes and then returns the records; otherwise commit() takes
 * a record prepared beforehand. A function that finds nothing to change returns no records and
 * leaves its flag false, so the caller gets a failure even if the commit itself went through.
 * Goods and category writes return the entity as stored, with its stamps.
 */
#include "controller/goods/goods_changes.h"
#include "common/clock.h"
#include "service/sync/sync_publish.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_rows.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/service/goods_sql_service.h"

namespace {
SqlWhere byId(const QString& id) { return SqlWhere().eq(QStringLiteral("id"), toStd(id)); }

// The SKU rows a goods item stores, stamped like the table service's own writes.
void writeGoodsRows(const GoodsSqlService& goods, GoodsInfoEntity& g, qint64 now)
{
    const GoodsSkuSqlService skus;
    for (GoodsInfoSkuList& s : g.skuList) {
        // The link to the goods is set here for every SKU, whatever the caller left in it. A
        // creation time already present is kept, so editing does not make an old SKU look new.
        s.productId = g.id;
        if (!s.createdAt)
            s.createdAt = now;
    }
    // Replace overwrites a row with the same id, so adding and editing share this code. Nothing is
    // deleted here: the row of an SKU missing from g stays in the table.
    for (const GoodsInfoSkuList& s : GoodsRows::skusToWrite(g))
        skus.insertIn(s, SqlConflict::replace);
    goods.insertIn(g, SqlConflict::replace);
}
} // namespace

Json GoodsChanges::productContent(const GoodsInfoEntity& goods)
{
    Json content = Json::object();
    Json skus = Json::array();
    for (const GoodsInfoSkuList& s : goods.skuList)
        skus.push_back(s.toJson());
    content["skuList"] = std::move(skus);
    // Copied after the SKU list, so if both use one key, the value from the goods' own JSON wins.
    const Json keys = goods.toJson();
    for (auto it = keys.begin(); it != keys.end(); ++it)
        content[it.key()] = it.value();
    return content;
}

Json GoodsChanges::pauseAddContent(double pauseNumber, const QString& productId, const QString& skuId)
{
    Json content = Json::object();
    content["pauseNumber"] = pauseNumber;
    content["productId"] = toStd(productId);
    // This id is the SKU's, not the goods': a limit of 5 on SKU s1 of goods p1 gives pauseNumber
    // 5, productId p1 and id s1.
    content["id"] = toStd(skuId);
    return content;
}

std::optional<GoodsInfoEntity> GoodsChanges::addGoods(GoodsInfoEntity goods, const QString& shopId)
{
    // A goods needs at least one SKU; without one nothing is written.
    if (goods.skuList.empty())
        return std::nullopt;
    const qint64 now = Clock::current().nowMs();
    // The shop's own goods, newest first in the lists.
    goods.shopId = shopId;
    goods.createdAt = now;
    goods.updatedAt = now;
    const GoodsSqlService sql;
    bool ok = SyncPublish::commitBuilt(
        [&](SqlConnection&) {
            // The rows are written before the record is built, because writing fills in productId
            // and createdAt on the SKUs and the record has to carry them.
            writeGoodsRows(sql, goods, now);
            return std::vector<SyncDataInfoEntity>{SyncPublish::record(QStringLiteral("product"), QStringLiteral("add"), productContent(goods))};
        },
        QStringLiteral("new goods"));
    if (!ok)
        return std::nullopt;
    return goods;
}

std::optional<GoodsInfoEntity> GoodsChanges::editGoods(GoodsInfoEntity goods)
{
    if (goods.skuList.empty())
        return std::nullopt;
    const qint64 now = Clock::current().nowMs();
    const GoodsSqlService sql;
    // Tells a missing goods from a stored edit: both can end with ok true, but only the second
    // sets found.
    bool found = false;
    bool ok = SyncPublish::commitBuilt(
        [&](SqlConnection&) -> std::vector<SyncDataInfoEntity> {
            const auto stored = sql.listIn(byId(goods.id));
            if (stored.empty())
                return {};
            found = true;
            // The goods' status is the backend's; an edit here does not switch it.
            goods.status = stored.front().status;
            goods.updatedAt = now;
            writeGoodsRows(sql, goods, now);
            return {SyncPublish::record(QStringLiteral("product"), QStringLiteral("patch"), productContent(goods))};
        },
        QStringLiteral("goods edit"));
    if (!ok || !found)
        return std::nullopt;
    return goods;
}

bool GoodsChanges::deleteGoods(const QString& goodsId)
{
    const GoodsSqlService sql;
    const GoodsSkuSqlService skus;
    bool deleted = false;
    const bool ok = SyncPublish::commitBuilt(
        [&](SqlConnection&) -> std::vector<SyncDataInfoEntity> {
            // The SKU rows go first. The goods row decides the outcome: if it does not exist, no
            // record is made and the result is false.
            skus.deleteIn(SqlWhere().eq(QStringLiteral("productId"), toStd(goodsId)));
            if (sql.deleteIn(byId(goodsId)) == 0)
                return {};
            deleted = true;
            return {SyncPublish::record(QStringLiteral("product"), QStringLiteral("delete"), Json{{"id", toStd(goodsId)}})};
        },
        QStringLiteral("goods delete"));
    return ok && deleted;
}

std::optional<GoodsCategoryInfoEntity> GoodsChanges::addCategory(GoodsCategoryInfoEntity category, const QString& shopId)
{
    const qint64 now = Clock::current().nowMs();
    category.isShow = 1;
    category.shopId = shopId;
    // A sort of 0 counts as given; only a missing one is filled in.
    if (!category.sort)
        category.sort = 0;
    category.createdAt = now;
    category.updatedAt = now;
    const GoodsCategorySqlService sql;
    // The category is complete before the write, so its record can be prepared up front. The fail
    // mode rejects an id that already exists, where the goods writes would replace the row.
    const bool ok = SyncPublish::commit([&](SqlConnection&) { sql.insertIn(category, SqlConflict::fail); },
                                        {SyncPublish::record(QStringLiteral("category"), QStringLiteral("add"), category.toJson())},
                                        QStringLiteral("new category"));
    if (!ok)
        return std::nullopt;
    return category;
}

std::optional<GoodsCategoryInfoEntity> GoodsChanges::editCategory(GoodsCategoryInfoEntity category)
{
    category.updatedAt = Clock::current().nowMs();
    const GoodsCategorySqlService sql;
    bool found = false;
    const bool ok = SyncPublish::commitBuilt(
        [&](SqlConnection&) -> std::vector<SyncDataInfoEntity> {
            const auto stored = sql.listIn(byId(category.id));
            if (stored.empty())
                return {};
            // What the edit does not carry stays as stored.
            const GoodsCategoryInfoEntity& old = stored.front();
            // With a stored sort of 3, an edit without a sort keeps 3, an edit with 0 stores 0,
            // and if neither has one the result is 0.
            if (!category.sort)
                category.sort = old.sort.value_or(0);
            if (category.shopId.isEmpty())
                category.shopId = old.shopId;
            if (!category.createdAt)
                category.createdAt = old.createdAt;
            Json values = category.toJson();
            // The id selects the row and is not rewritten. It is erased from this copy only, so
            // the record below still names the category.
            values.erase("id");
            if (sql.updateIn(values, byId(category.id)) == 0)
                return {};
            found = true;
            return {SyncPublish::record(QStringLiteral("category"), QStringLiteral("patch"), category.toJson())};
        },
        QStringLiteral("category edit"));
    if (!ok || !found)
        return std::nullopt;
    return category;
}

bool GoodsChanges::deleteCategory(const QString& categoryId)
{
    const GoodsCategorySqlService sql;
    bool deleted = false;
    const bool ok = SyncPublish::commitBuilt(
        [&](SqlConnection&) -> std::vector<SyncDataInfoEntity> {
            // The stored pid decides whether this is a root. A root with two children is left
            // alone and the result is false; a category with a pid is deleted without counting
            // children.
            const auto stored = sql.listIn(byId(categoryId));
            if (stored.empty())
                return {};
            // A root keeps its children: they go first.
            if (stored.front().pid.isEmpty() && sql.countIn(SqlWhere().eq(QStringLiteral("pid"), toStd(categoryId))) > 0)
                return {};
            sql.deleteIn(byId(categoryId));
            deleted = true;
            return {SyncPublish::record(QStringLiteral("category"), QStringLiteral("delete"), Json{{"id", toStd(categoryId)}})};
        },
        QStringLiteral("category delete"));
    return ok && deleted;
}

bool GoodsChanges::setLimit(const QString& skuId, const QString& productId, double pauseNumber)
{
    const GoodsSkuSqlService sql;
    bool changed = false;
    const bool ok = SyncPublish::commitBuilt(
        [&](SqlConnection&) -> std::vector<SyncDataInfoEntity> {
            // No updated row means the SKU is unknown, so no record is made for it.
            if (sql.updateIn(Json{{"pauseNumber", pauseNumber}}, byId(skuId)) == 0)
                return {};
            changed = true;
            return {SyncPublish::record(QStringLiteral("productPause"), QStringLiteral("add"), pauseAddContent(pauseNumber, productId, skuId))};
        },
        QStringLiteral("sell-out limit"));
    return ok && changed;
}

bool GoodsChanges::cancelLimit(const QString& skuId, const QString& productId)
{
    // Null takes the limit off, which differs from a limit of 0. Unlike setLimit(), the number of
    // updated rows is not checked, so the record is made for an SKU without a limit too.
    const GoodsSkuSqlService sql;
    Json content = Json::object();
    content["id"] = toStd(skuId);
    content["productId"] = toStd(productId);
    return SyncPublish::commit([&](SqlConnection&) { sql.updateIn(Json{{"pauseNumber", nullptr}}, byId(skuId)); },
                               {SyncPublish::record(QStringLiteral("productPause"), QStringLiteral("delete"), content)},
                               QStringLiteral("sell-out cancel"));
}

bool GoodsChanges::cancelAllLimits()
{
    // A single record with empty content covers all rows, so no SKU ids are collected. It is made
    // even when no row has a limit.
    const GoodsSkuSqlService sql;
    // Only the limited rows: the partial index finds them without reading the whole table.
    return SyncPublish::commit([&](SqlConnection&) { sql.updateIn(Json{{"pauseNumber", nullptr}}, SqlWhere().notNull("pauseNumber")); },
                               {SyncPublish::record(QStringLiteral("productPause"), QStringLiteral("cancelled"), Json::object())},
                               QStringLiteral("sell-out cancel all"));
}
