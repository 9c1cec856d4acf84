/*
 * Reads and writes SKU rows, and joins them to their goods for bar-code look-ups and for the
 * picker. Plain reads and writes go through the base class helpers; the look-ups run their own SQL
 * inside guard, whose second argument is the answer on failure. Where a goods item is returned, it
 * is built by GoodsRows from a goods row and the one SKU that was found, not from all SKUs of the
 * item.
 */
#include "sql/service/goods_sku_sql_service.h"
#include "common/clock.h"
#include "sql/service/goods_rows.h"
#include <stdexcept>

namespace {
const SqlOrderBy kNewest{{QStringLiteral("createdAt"), true}};
} // namespace

GoodsSkuSqlService::GoodsSkuSqlService() : SqlRecordService(QStringLiteral("goodsSku")) {}

QCoro::Task<bool> GoodsSkuSqlService::batchAddByMap(std::vector<GoodsInfoSkuList> skus, SqlReplace* replace)
{
    const qint64 now = Clock::current().nowMs();
    // One clock reading serves the whole batch and replaces any createdAt the SKUs came with. They
    // tie on it, so the newest-first order does not separate SKUs of one batch.
    for (GoodsInfoSkuList& s : skus)
        s.createdAt = now;
    return insertAll(std::move(skus), replace, "batchAddByMap");
}

QCoro::Task<bool> GoodsSkuSqlService::batchUpdateDataById(std::vector<Json> maps)
{
    co_return guard("batchUpdateDataById", false, [&] {
        SqlConnection& c = db();
        c.transaction([&] {
            for (const Json& m : maps) {
                // Anything but a number, a missing key included, becomes NULL and lifts the limit.
                // 0 is a number and stays a limit, with nothing left to sell.
                const Json limit = m.value("pauseNumber", Json());
                table().update(c, {{"pauseNumber", limit.is_number() ? limit : Json()}},
                               SqlWhere().eq("id", m.value("id", Json())), SqlConflict::replace);
            }
        });
        return true;
    });
}

QCoro::Task<std::vector<GoodsInfoSkuList>> GoodsSkuSqlService::getAllList(SqlWhere where)
{
    // -1 asks for no row limit, 0 is the offset.
    return listWhere(std::move(where), kNewest, -1, 0, "getAllList");
}

QCoro::Task<std::vector<GoodsInfoSkuList>> GoodsSkuSqlService::getPausedList()
{
    // A limit of 0 is not NULL, so sold-out SKUs are in this list too.
    return listWhere(SqlWhere().notNull("pauseNumber"), kNewest, -1, 0, "getPausedList");
}

QCoro::Task<std::optional<GoodsInfoSkuList>> GoodsSkuSqlService::getInfoById(QString id) { return byId(std::move(id)); }

QCoro::Task<std::optional<GoodsInfoEntity>> GoodsSkuSqlService::getInfoByCode(QString barCode)
{
    co_return guard("getInfoByCode", std::optional<GoodsInfoEntity>{}, [&]() -> std::optional<GoodsInfoEntity> {
        // Joined to its goods: a SKU left without goods is never found.
        const auto rows = db().query(QStringLiteral("SELECT s.* FROM \"goodsSku\" s JOIN \"goods\" g ON g.\"id\"=s.\"productId\" "
                                                    "WHERE s.\"barCode\"=? LIMIT 1"),
                                     {toStd(barCode)});
        if (rows.empty())
            return std::nullopt;
        const GoodsInfoSkuList sku = recordOf(rows.front());
        // The join above returned SKU columns only, so the goods row takes a second query through
        // productId.
        const auto goods = GoodsRows::goods().select(db(), SqlWhere().eq("id", rows.front()["productId"]), {}, 1);
        if (goods.empty())
            return std::nullopt;
        // Without the sum the item's own stock stays 0; the SKU inside still carries its
        // stockNumber.
        return GoodsRows::goodsOf(goods.front(), {sku}, false);
    });
}

QCoro::Task<std::optional<QString>> GoodsSkuSqlService::getSkuIdByCode(QString barCode)
{
    co_return guard("getSkuIdByCode", std::optional<QString>{}, [&]() -> std::optional<QString> {
        // Like the look-up by code: a SKU left without goods holds no code.
        const auto rows = db().query(QStringLiteral("SELECT s.\"id\" FROM \"goodsSku\" s JOIN \"goods\" g ON g.\"id\"=s.\"productId\" "
                                                    "WHERE s.\"barCode\"=? LIMIT 1"),
                                     {toStd(barCode)});
        // get would throw on an id that is not text, so such a row is answered as not found.
        if (rows.empty() || !rows.front()["id"].is_string())
            return std::nullopt;
        return toQ(rows.front()["id"].get<std::string>());
    });
}

QCoro::Task<bool> GoodsSkuSqlService::updateInfoById(QString id, Json values)
{
    // The answer is the row count, so an id that matches no SKU gives false.
    co_return (co_await updateWhere(std::move(values), SqlWhere().eq("id", toStd(id)), SqlConflict::none, "updateInfoById")) > 0;
}

QCoro::Task<int> GoodsSkuSqlService::delByGoodsId(QString goodsId)
{
    return deleteWhere(SqlWhere().eq("productId", toStd(goodsId)), "delByGoodsId");
}

QCoro::Task<bool> GoodsSkuSqlService::cancelAllCheckGoods()
{
    // Every row: true whenever the table holds a SKU, limited or not.
    Json values = {{"pauseNumber", nullptr}};
    co_return (co_await updateWhere(std::move(values), SqlWhere(), SqlConflict::none, "cancelAllCheckGoods")) > 0;
}

// Builds one condition from the filter, then uses it twice: to count the SKUs for totalPages and
// to read one page of them. Each SKU on the page becomes its own goods entry, so an item with
// three matching SKUs can appear three times.
QCoro::Task<SqlPageResult<GoodsInfoEntity>> GoodsSkuSqlService::getList(int page, Json filter)
{
    SqlPageResult<GoodsInfoEntity> result;
    try {
        SqlWhere where;
        // An empty filter lists everything; any other must name both texts.
        const bool filtered = filter.is_object() && !filter.empty();
        // With {"categoryId": "a"} alone, the missing searchWord throws here and ends in the outer
        // catch. With no filter both texts read as "", which adds no condition.
        auto text = [&](const char* key) {
            const Json v = filtered ? filter.value(key, Json()) : Json(std::string());
            if (!v.is_string())
                throw std::invalid_argument(std::string("the goods picker's filter has no text \"") + key + "\"");
            return toQ(v.get<std::string>());
        };
        const QString category = text("categoryId");
        const QString word = text("searchWord");
        if (!category.isEmpty())
            where.startsWith("categoryId", category);
        if (!word.isEmpty())
            where.contains("searchWord", word);
        // Goods without a code are goods too: only the ad-hoc goods is left out.
        where.isNot("spuCode", toStd(kAdHocSpuCode));
        std::vector<Json> args;
        // Fills args in the order of the placeholders, so the same args serve both queries below.
        // The "g." prefix is needed because both tables have an id column.
        const QString cond = where.sql(GoodsRows::goods().def(), args, QStringLiteral("g."));
        const QString from = QStringLiteral(" FROM \"goodsSku\" s JOIN \"goods\" g ON g.\"id\"=s.\"productId\"") + cond;
        const auto countRows = db().query(QStringLiteral("SELECT COUNT(*) AS totalCount") + from, args);
        const int total = countRows.empty() ? 0 : countRows.front().value("totalCount", 0);
        // Only these columns reach recordOf, so stockNumber and the other fields left out are not
        // read from the table. Page 3 skips (3 - 1) * 10 = 20 SKUs, and page 0 or below reads as
        // page 1. The arg calls apply to the last literal alone, so a "%" inside from is not taken
        // for a placeholder.
        const auto rows = db().query(QStringLiteral("SELECT s.\"id\",s.\"barCode\",s.\"productId\",s.\"originPrice\",s.\"firstShared\","
                                                    "s.\"secondShared\",s.\"costPrice\",s.\"memberPrice\",s.\"salePrice\","
                                                    "s.\"isExtendUnit\",s.\"defaultUnit\",s.\"skuUnitName\",s.\"skuUnitRatio\","
                                                    "s.\"specSnap\"") + from +
                                         QStringLiteral(" ORDER BY g.\"createdAt\" DESC LIMIT %1 OFFSET %2")
                                             .arg(kPickerPageSize)
                                             .arg((qMax(1, page) - 1) * kPickerPageSize),
                                     args);
        // Rounds up: 21 SKUs give 30 / 10 = 3 pages, 20 give 29 / 10 = 2, and none give 0.
        result.totalPages = (total + kPickerPageSize - 1) / kPickerPageSize;
        for (const Json& row : rows) {
            const auto goods = GoodsRows::goods().select(db(), SqlWhere().eq("id", row["productId"]), {}, 1);
            if (goods.empty())
                continue;
            // A row that cannot be parsed is logged and left out while the rest of the page stays.
            // It still counts in totalPages, so a page may hold fewer than 10 entries.
            try {
                result.list.push_back(GoodsRows::goodsOf(goods.front(), {recordOf(row)}, false));
            } catch (const std::exception& e) {
                logUnreadable(tableName(), "getList", row, e);
            }
        }
    } catch (const std::exception& e) {
        // Errors outside the parsing of a single row end here: they are logged and the caller gets
        // a page count of 1 instead of an exception.
        logError("getList", e);
        result.totalPages = 1;
    }
    co_return result;
}
