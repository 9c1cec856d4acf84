/*
 * Stores goods items with their SKUs in two tables and puts them together again on reads. A write
 * stamps the SKUs with one time, then inserts SKUs and goods in one transaction, or passes both
 * lists to a replace that has already begun. A listing selects a page of goods rows, fetches the
 * SKUs of all of them at once and groups them by productId before the items are built.
 */
#include "sql/service/goods_sql_service.h"
#include "common/clock.h"
#include "sql/service/goods_rows.h"
#include "sql/sql_record_insert.h"
#include <QHash>

namespace {
// Higher sort values come first; createdAt decides only between equal ones.
const SqlOrderBy kGoodsOrder{{QStringLiteral("sort"), true}, {QStringLiteral("createdAt"), true}};

// The SKUs and goods to store of list: all SKUs of each item when allSkus (as the download sends
// them), else those it stores, each made at now; items without SKUs are skipped.
void toStore(std::vector<GoodsInfoEntity>& list, bool allSkus, qint64 now, std::vector<GoodsInfoSkuList>& skus)
{
    skus.reserve(list.size());
    // This changes the caller's list, so the goods write that follows skips the same items as the
    // SKU write.
    std::erase_if(list, [](const GoodsInfoEntity& g) { return g.skuList.empty(); });
    // Each SKU is copied before it is stamped, so the items in list keep their own createdAt. A
    // plain item with three SKUs adds three when allSkus is set, else one.
    for (const GoodsInfoEntity& g : list)
        for (GoodsInfoSkuList s : allSkus ? g.skuList : GoodsRows::skusToWrite(g)) {
            s.createdAt = now;
            skus.push_back(std::move(s));
        }
}

void writeGoods(SqlConnection& c, std::vector<GoodsInfoEntity> list, bool allSkus, qint64 now)
{
    std::vector<GoodsInfoSkuList> skus;
    toStore(list, allSkus, now, skus);
    c.transaction([&] {
        // Keep the goods last: add takes the row id of the last insert as that of the goods row.
        SqlRecordInsert::all(GoodsRows::skus(), c, skus, SqlConflict::replace);
        SqlRecordInsert::all(GoodsRows::goods(), c, list, SqlConflict::replace);
    });
}
} // namespace

GoodsSqlService::GoodsSqlService() : SqlRecordService(QStringLiteral("goods")) {}

Json GoodsSqlService::rowOf(const GoodsInfoEntity& g) const { return GoodsRows::goodsRow(g); }

// Reads through this conversion give an item with no SKUs and stock 0; withSkus is the path that
// attaches them.
GoodsInfoEntity GoodsSqlService::recordOf(const Json& row) const { return GoodsRows::goodsOf(row, {}, false); }

QCoro::Task<qint64> GoodsSqlService::add(GoodsInfoEntity goods)
{
    if (goods.skuList.empty())
        co_return 0;
    co_return guard("add", qint64(0), [&] {
        // Both steps need the same connection, as the row id asked for below is that of its last
        // insert.
        SqlConnection& c = db();
        writeGoods(c, {goods}, false, Clock::current().nowMs());
        // The goods row was the transaction's last insert.
        return c.lastInsertRowId();
    });
}

QCoro::Task<bool> GoodsSqlService::batchAddByList(std::vector<GoodsInfoEntity> list, SqlReplace* replace)
{
    const qint64 now = Clock::current().nowMs();
    if (replace) {
        // Checked before anything is written, so a replace that has not begun gets neither SKUs
        // nor goods.
        if (!replace->isActive()) {
            logError("batchAddByList", SqlError(QStringLiteral("the replace of goods has not begun")));
            co_return false;
        }
        // Bound into their rows on the worker, straight from the records.
        std::vector<GoodsInfoSkuList> skuRecords;
        // Must run before list is moved away below: it fills skuRecords from it and drops the
        // items without SKUs.
        toStore(list, true, now, skuRecords);
        auto skus = replace->writeRecords(GoodsRows::skus(), std::move(skuRecords));
        if (!co_await std::move(skus))
            co_return false;
        auto goods = replace->writeRecords(GoodsRows::goods(), std::move(list));
        co_return co_await std::move(goods);
    }
    // Counted while list is still intact, one row per item plus its SKUs: two items with 3 and 1
    // SKUs make 4 + 2 = 6.
    size_t rows = 0;
    for (const GoodsInfoEntity& g : list)
        rows += 1 + g.skuList.size();
    // std::function needs a callable that can be copied, and the shared pointer allows that
    // without copying the list. The job moves the list out, so it can do its work only once.
    auto shared = std::make_shared<std::vector<GoodsInfoEntity>>(std::move(list));
    std::function<void(SqlConnection&)> job = [shared, now](SqlConnection& c) { writeGoods(c, std::move(*shared), true, now); };
    auto task = runWrite(rows, std::move(job), "batchAddByList");
    const bool ok = co_await task;
    co_return ok;
}

QCoro::Task<bool> GoodsSqlService::updateInfoById(QString id, Json values)
{
    co_return (co_await updateWhere(std::move(values), SqlWhere().eq("id", toStd(id)), SqlConflict::none, "updateInfoById")) > 0;
}

QCoro::Task<bool> GoodsSqlService::delById(QString id)
{
    co_return guard("delById", false, [&] {
        int deleted = 0;
        SqlConnection& c = db();
        // One transaction keeps SKUs from staying behind without their goods. Only goods rows are
        // counted, so the answer is false when just SKUs were found under the id.
        c.transaction([&] {
            GoodsRows::skus().remove(c, SqlWhere().eq("productId", toStd(id)));
            deleted = table().remove(c, SqlWhere().eq("id", toStd(id)));
        });
        return deleted > 0;
    });
}

std::vector<GoodsInfoEntity> GoodsSqlService::withSkus(const std::vector<Json>& rows) const
{
    std::vector<Json> ids;
    for (const Json& r : rows)
        ids.push_back(r.value("id", Json()));
    // One query for the SKUs of the whole page.
    QHash<QString, std::vector<GoodsInfoSkuList>> byGoods;
    // An empty page needs no SKU query.
    if (!ids.empty())
        for (const Json& s : GoodsRows::skus().select(db(), SqlWhere().in("productId", ids), {{QStringLiteral("createdAt"), true}})) {
            // An unreadable SKU is logged and skipped, so it is also absent from the item's stock
            // sum. The others are appended in query order, which keeps each group newest first.
            try {
                GoodsInfoSkuList sku = GoodsInfoSkuList::fromJson(s);
                byGoods[sku.productId.value_or(QString())].push_back(std::move(sku));
            } catch (const std::exception& e) {
                logUnreadable(GoodsRows::skus().name(), "getList", s, e);
            }
        }
    // SKUs with stock 3 and 4.5 give the item 7.5; an item with no group gets an empty list and 0.
    return readAll<GoodsInfoEntity>(
        rows, [&byGoods](const Json& r) { return GoodsRows::goodsOf(r, byGoods.value(toQ(r.value("id", std::string()))), true); }, false,
        "getList");
}

QCoro::Task<std::vector<GoodsInfoEntity>> GoodsSqlService::page(int page, SqlWhere where, QString categoryPath, QString searchText)
{
    // An empty text adds no condition, which is how getOpenStockList leaves out the search.
    if (!categoryPath.isEmpty())
        where.startsWith("categoryId", categoryPath);
    if (!searchText.isEmpty())
        where.contains("searchWord", searchText);
    // The three listings share this code, so their failures are all reported as "getList". Page 2
    // starts at offset (2 - 1) * 30 = 30, and page 0 or below reads as page 1.
    co_return guard("getList", std::vector<GoodsInfoEntity>{}, [&] {
        return withSkus(table().select(db(), where, kGoodsOrder, kPageSize, (qMax(1, page) - 1) * kPageSize));
    });
}

QCoro::Task<std::vector<GoodsInfoEntity>> GoodsSqlService::getList(int p, QString categoryPath, QString searchText)
{
    return page(p, SqlWhere(), std::move(categoryPath), std::move(searchText));
}

QCoro::Task<std::vector<GoodsInfoEntity>> GoodsSqlService::getListByCash(int p, QString categoryPath, QString searchText)
{
    return page(p, SqlWhere().eq("isShowCash", 1), std::move(categoryPath), std::move(searchText));
}

QCoro::Task<std::vector<GoodsInfoEntity>> GoodsSqlService::getOpenStockList(int p, QString categoryPath)
{
    return page(p, SqlWhere().eq("isStock", 1), std::move(categoryPath), QString());
}

QCoro::Task<std::optional<GoodsInfoEntity>> GoodsSqlService::getInfoById(QString id)
{
    co_return guard("getInfoById", std::optional<GoodsInfoEntity>{}, [&]() -> std::optional<GoodsInfoEntity> {
        const auto rows = table().select(db(), SqlWhere().eq("id", toStd(id)), {}, 1);
        // An unknown id gives no rows, hence an empty list here and nullopt below.
        auto goods = withSkus(rows);
        if (goods.empty())
            return std::nullopt;
        return std::move(goods.front());
    });
}

QCoro::Task<std::optional<GoodsInfoEntity>> GoodsSqlService::getInfoNoSkuById(QString id) { return byId(std::move(id), "getInfoNoSkuById"); }
