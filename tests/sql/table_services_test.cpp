/*
 * Runs the table services against a real database file with today's tables, looking at both the
 * entities they return and the raw rows they leave. The fixture's builders make small valid
 * orders, SKUs and goods; a test changes the fields it is about, writes through a service, then
 * reads back through the service or by SQL. Service calls are coroutines, run to their end by
 * runTask(). Delayed writes move only when the test advances the virtual clock. Where a service
 * would not produce a wanted state, such as an unreadable row, the test sets it by direct SQL.
 */
#include "model/debug_capture.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "sql/sql_replace.h"
#include "sql/service/net_order_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/sale_promotion_sql_service.h"
#include "sql/service/sub_order_sql_service.h"
#include "sql/service/table_reckon_rules_sql_service.h"
#include "sql/service/table_sql_service.h"
#include "sql_test_env.h"

namespace {
struct TableServicesTest : SqlTestEnv {
    void SetUp() override
    {
        SqlTestEnv::SetUp();
        SqlInit::init();
    }
    // Both times default to 1, far from the virtual clock's now, so a test can tell a time that
    // was kept from one that was stamped on writing.
    static OrderEntity order(const char* id, const char* status, qint64 createdAt = 1, qint64 updatedAt = 1)
    {
        OrderEntity o;
        o.id = id;
        o.status = status;
        o.orderNo = QStringLiteral("NO") + id;
        o.terminalId = QStringLiteral("t1");
        o.createdAt = createdAt;
        o.updatedAt = updatedAt;
        return o;
    }
    static GoodsInfoSkuList sku(const char* id, const char* goods, const char* barCode, double stock = 0)
    {
        GoodsInfoSkuList s;
        s.id = id;
        s.productId = goods;
        s.barCode = barCode;
        s.salePrice = 3.5;
        s.stockNumber = stock;
        return s;
    }
    // The type decides how many SKUs are stored: with "sku" the whole list is kept, with "normal"
    // just the first. The list is taken by value and moved into the entity.
    static GoodsInfoEntity goods(const char* id, const char* word, std::vector<GoodsInfoSkuList> skus, const char* type = "sku")
    {
        GoodsInfoEntity g;
        g.id = id;
        g.name = QStringLiteral("品") + id;
        g.shopId = QStringLiteral("s1");
        g.searchWord = word;
        g.typeEnum = type;
        g.isShowCash = 1;
        g.skuList = std::move(skus);
        return g;
    }
};
} // namespace

TEST_F(TableServicesTest, AnOrderIsOneRowWithItsNestedValuesAsJsonText)
{
    OrderSqlService orders;
    OrderEntity o = order("o1", "closed");
    o.cartList.resize(2);
    o.cartList[0].id = "line1";
    o.tableId = "T1";
    o.discountInfo = std::vector<Json>{Json{{"type", "manual"}}};
    ASSERT_TRUE(runTask(orders.add(o)));
    const Json row = one("SELECT cartList, memberSnap, tableParty, discountInfo, shopSnap FROM orders WHERE id='o1'");
    EXPECT_TRUE(row["cartList"].get<std::string>().starts_with("[{\"id\":\"line1\""));
    // An absent value is stored in two ways: memberSnap as SQL NULL, shopSnap as the JSON text
    // "null". Code that queries these columns has to tell them apart.
    EXPECT_TRUE(row["memberSnap"].is_null());
    EXPECT_EQ(row["shopSnap"], "null");
    EXPECT_EQ(row["discountInfo"], "[{\"type\":\"manual\"}]");
    auto back = runTask(orders.getInfoById("o1"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->cartList.size(), 2u);
    // Comparing the whole JSON form covers the fields that the checks above do not name, so a
    // field lost or altered on its way through the table shows up here.
    EXPECT_EQ(back->toJson(), o.toJson());

    // The caller's record keeps its time; the stored row gets now.
    ASSERT_TRUE(runTask(orders.updateInfoById(o)));
    EXPECT_EQ(one("SELECT updatedAt FROM orders WHERE id='o1'")["updatedAt"], clock().nowMs());
    EXPECT_EQ(o.updatedAt, 1);
    // Deleting an id that has no row answers false, not an error.
    EXPECT_FALSE(runTask(orders.delById("missing")));
}

TEST_F(TableServicesTest, OrderListsOfTheShift)
{
    OrderSqlService orders;
    // The shift starts at 1000. The closed orders c01 to c45 were updated and paid at 1001 to
    // 1045; the three others sit at the boundary or just before it.
    const qint64 shift = 1000;
    for (int i = 1; i <= 45; ++i) {
        OrderEntity o = order(qPrintable(QString("c%1").arg(i, 2, 10, QChar('0'))), "closed", i, shift + i);
        o.paidTime = shift + i;
        ASSERT_TRUE(runTask(orders.add(o)));
    }
    runTask(orders.add(order("heldNow", "poster", 50, shift)));
    runTask(orders.add(order("heldBefore", "poster", 0, shift - 1)));
    runTask(orders.add(order("openBefore", "opening", 0, shift - 2)));
    // Hides the fixture's ids(), which takes SQL, for the rest of this test.
    auto ids = [](const std::vector<OrderEntity>& list) {
        QStringList out;
        for (const auto& o : list)
            out << o.id;
        return out;
    };
    EXPECT_EQ(runTask(orders.getList(1, shift)).size(), 30u);
    // Newest first, 30 to a page: page 1 runs from c45 down to c16, so page 2 opens with c15.
    EXPECT_EQ(ids(runTask(orders.getList(2, shift))).front(), "c15");
    // Orders still held or open from before the shift. heldNow was updated exactly at 1000 and is
    // not among them, so the boundary itself belongs to the shift.
    EXPECT_EQ(ids(runTask(orders.getAllOpeningList(shift))), QStringList({"heldBefore", "openBefore"}));
    // This list has pages of 20: two full pages take c45 to c06, and page 3 holds the last five.
    EXPECT_EQ(ids(runTask(orders.getBackCheckoutOrderList(3, shift))), QStringList({"c05", "c04", "c03", "c02", "c01"}));
    EXPECT_EQ(ids(runTask(orders.getAllListByStatus("poster"))).size(), 2);
    // Counts the 45 paid orders; the held and open ones, which have no paid time, stay out.
    EXPECT_EQ(runTask(orders.getWorkTimeRangeAllList(shift)).size(), 45u);
    // The code must be matched as a plain value. Spliced into the SQL, the quote would end the
    // string and OR 1=1 would return every order.
    EXPECT_TRUE(runTask(orders.getPickupOrderListByCode("' OR 1=1 --")).empty());
}

TEST_F(TableServicesTest, APaidPaymentIsNeverSetBackToWaiting)
{
    PaymentListSqlService pay;
    OrderEntityPaymentList p;
    p.id = "p1";
    p.orderId = "o1";
    p.payType = "scanCode";
    p.payTypeId = "pt";
    p.payName = "扫码";
    p.amount = Num(5);
    p.received = Num(5);
    p.changeFee = Num(0);
    p.createdAt = 1;
    ASSERT_TRUE(runTask(pay.add(p))); // waiting for the backend
    // A waiting payment is stored but not listed for its order; it appears once its status is 1.
    EXPECT_TRUE(runTask(pay.getListByOrderId("o1")).empty());
    EXPECT_EQ(runTask(pay.updateStatus("p1", "TRADE9")), 1);
    // The call succeeds although it changes nothing: the paid status and the trade number must
    // survive it. Replacing the row by id here would lose the record of the payment.
    ASSERT_TRUE(runTask(pay.add(p))); // a late copy of the waiting record
    const Json row = one("SELECT status, tradeNumber FROM paymentList WHERE id='p1'");
    EXPECT_EQ(row["status"], 1);
    EXPECT_EQ(row["tradeNumber"], "TRADE9");
    EXPECT_EQ(runTask(pay.getListByOrderId("o1")).size(), 1u);
    // The result is the number of rows changed, so an unknown id gives 0.
    EXPECT_EQ(runTask(pay.updateStatus("nope", "x")), 0);
}

TEST_F(TableServicesTest, AnOnlineOrderStoredTwiceIsReportedAsAlreadyStored)
{
    NetOrderSqlService net;
    EXPECT_EQ(runTask(net.add(order("n1", "closed"), 0)), NetOrderAdd::added);
    // The second call passes isHandle 1 on purpose. The check further down still finds 0, which
    // shows that the repeat did not overwrite the stored row.
    EXPECT_EQ(runTask(net.add(order("n1", "closed"), 1)), NetOrderAdd::alreadyStored);
    OrderEntity bad = order("n2", "closed");
    bad.terminalId.reset(); // NOT NULL column
    {
        // Capturing starts just before the call, in a block of its own, so that the count of one
        // line concerns this failure alone.
        DebugCapture log;
        EXPECT_EQ(runTask(net.add(bad, 1)), NetOrderAdd::failed);
        // the log says which order was skipped, and why
        EXPECT_TRUE(log.lines().filter(QStringLiteral("online order n2 was not stored: required field(s) missing: terminalId")).size() == 1)
            << log.lines().join('\n').toStdString();
    }
    EXPECT_EQ(one("SELECT isHandle FROM netOrder WHERE id='n1'")["isHandle"], 0);
    // Only n1 is counted, since its isHandle is 0 and n2 was never stored; setting isHandle to 1
    // takes it out of the count.
    EXPECT_EQ(runTask(net.getWaitOrderNum()), 1);
    EXPECT_TRUE(runTask(net.updateInfoById("n1", {{"isHandle", 1}})));
    EXPECT_EQ(runTask(net.getWaitOrderNum()), 0);
    EXPECT_EQ(runTask(net.getList(1)).front().isHandle, 1);
}

TEST_F(TableServicesTest, SubOrderBurstsAreOneDelayedWriteAndPushedPatchesAreStored)
{
    SubOrderSqlService subs;
    ASSERT_TRUE(runTask(subs.add(order("s1", "closed"))));
    OrderEntity changed = order("s1", "cancelled");
    subs.batchUpdate(order("s1", "refund"));
    clock().advance(100);
    subs.batchUpdate(changed);
    // The second call restarts the wait of 500. This point is 599 after the first call and 499
    // after the second, so a wait counted from the first would already have written. One step
    // later the write happens, with the last status given.
    clock().advance(499);
    EXPECT_EQ(one("SELECT status FROM subOrders WHERE id='s1'")["status"], "closed");
    clock().advance(1);
    EXPECT_EQ(one("SELECT status FROM subOrders WHERE id='s1'")["status"], "cancelled");

    // A pushed patch of a sub-order this till never stored.
    ASSERT_TRUE(runTask(subs.updateInfoById("s2", order("x", "closed"))));
    EXPECT_EQ(one("SELECT memberSnap FROM subOrders WHERE id='s2'")["memberSnap"], "null");
    EXPECT_EQ(runTask(subs.getSubOrderNum("")), 0);
}

TEST_F(TableServicesTest, GoodsAndTheirSkusAreWrittenAndDeletedTogether)
{
    GoodsSqlService goodsSql;
    // Goods without a SKU are not stored: the result is 0, where a stored one gives a number above
    // 0.
    EXPECT_EQ(runTask(goodsSql.add(goods("g0", "x", {}))), 0);
    ASSERT_GT(runTask(goodsSql.add(goods("g1", "可乐|kl", {sku("k1", "g1", "690001", 1.1), sku("k2", "g1", "690002", 2.2)}))), 0);
    ASSERT_GT(runTask(goodsSql.add(goods("g2", "饼干|bg", {sku("k3", "g2", "690003"), sku("k4", "g2", "690004")}, "normal"))), 0);
    EXPECT_EQ(count("goodsSku"), 3); // a plain goods item keeps its first SKU only
    auto g1 = runTask(goodsSql.getInfoById("g1"));
    ASSERT_TRUE(g1);
    // In binary floating point 1.1 + 2.2 gives 3.3000000000000004, which is not equal to 3.3. The
    // exact comparison passes only if the total stock is added as decimals or rounded.
    EXPECT_EQ(g1->stockNumber.toDouble(), 3.3);
    EXPECT_EQ(g1->skuList.size(), 2u);
    // The goods come back with the SKU that was scanned in front, although k1 is first in the
    // stored list.
    EXPECT_EQ(runTask(goodsSql.skus().getInfoByCode("690002"))->skuList.front().id, "k2");

    // An orphaned SKU (its goods gone behind the service's back) is never found.
    db().exec("INSERT INTO goodsSku (id,barCode,productId,salePrice,isExtendUnit,defaultUnit) VALUES ('k9','690009','gone',1,0,0)");
    EXPECT_FALSE(runTask(goodsSql.skus().getInfoByCode("690009")));
    ASSERT_TRUE(runTask(goodsSql.delById("g1")));
    EXPECT_EQ(one("SELECT COUNT(*) AS n FROM goodsSku WHERE productId='g1'")["n"], 0);
    EXPECT_FALSE(runTask(goodsSql.skus().getInfoByCode("690001")));
}

// The picker of the price-label page and the sell-out reset, on a catalogue where one goods has
// no code at all (NULL), one has its own and one is the ad-hoc goods.
TEST_F(TableServicesTest, TheSkuPickerListsGoodsWithoutACodeAndTheResetAnswersForEveryRow)
{
    GoodsSkuSqlService skus;
    EXPECT_FALSE(runTask(skus.cancelAllCheckGoods())) << "no row to change";
    GoodsSqlService goodsSql;
    GoodsInfoEntity adHoc = goods("adhoc", "临时", {sku("k0", "adhoc", "")});
    // Marks the ad-hoc goods by their reserved code; k0 must not turn up in any result below.
    adHoc.spuCode = GoodsSkuSqlService::kAdHocSpuCode;
    GoodsInfoEntity coded = goods("g2", "饼干|bg", {sku("k2", "g2", "690002")});
    coded.spuCode = QStringLiteral("S002");
    for (const GoodsInfoEntity& g : {adHoc, goods("g1", "可乐|kl", {sku("k1", "g1", "690001")}), coded})
        ASSERT_GT(runTask(goodsSql.add(g)), 0);
    // In SQL, comparing NULL with <> gives NULL, not true, so a plain "code is not the ad-hoc one"
    // condition would silently drop g1. The cases expect k1 to be listed.
    db().exec("UPDATE goods SET spuCode=NULL WHERE id='g1'");
    ASSERT_TRUE(one("SELECT spuCode FROM goods WHERE id='g1'")["spuCode"].is_null());

    // Takes the first SKU of each goods item and sorts the ids, because the order of the page is
    // not what is tested here.
    auto skuIds = [](const SqlPageResult<GoodsInfoEntity>& r) {
        QStringList ids;
        for (const GoodsInfoEntity& g : r.list)
            ids << g.skuList.front().id.value_or(QString());
        ids.sort();
        return ids;
    };
    struct Case {
        const char* what;
        Json filter;
        int pages;
        QStringList ids;
    };
    // An absent or null searchWord is not the same as an empty one. Empty text lists everything,
    // while a filter with categoryId but no usable searchWord gives no rows yet still reports one
    // page. A search that matches nothing reports 0 pages. Only the wholly empty filter counts as
    // no restriction.
    const std::vector<Case> cases{
        {"an empty filter", Json::object(), 1, {"k1", "k2"}},
        {"both texts empty", {{"categoryId", ""}, {"searchWord", ""}}, 1, {"k1", "k2"}},
        {"a search word", {{"categoryId", ""}, {"searchWord", "kl"}}, 1, {"k1"}},
        {"no search word", {{"categoryId", ""}}, 1, {}},
        {"a null search word", {{"categoryId", ""}, {"searchWord", nullptr}}, 1, {}},
        {"nothing matches", {{"categoryId", ""}, {"searchWord", "zz"}}, 0, {}},
    };
    for (const Case& c : cases) {
        const auto r = runTask(skus.getList(1, c.filter));
        EXPECT_EQ(r.totalPages, c.pages) << c.what;
        EXPECT_EQ(skuIds(r), c.ids) << c.what;
    }

    // Rows but no limit: the reset still answers true; with limits, every one ends.
    EXPECT_TRUE(runTask(skus.cancelAllCheckGoods()));
    db().exec("UPDATE goodsSku SET pauseNumber=3 WHERE id='k1'");
    // A limit of 0 is still a limit, NULL being the absence of one. A reset that looked for values
    // above 0 would leave k2 as it is.
    db().exec("UPDATE goodsSku SET pauseNumber=0 WHERE id='k2'");
    EXPECT_TRUE(runTask(skus.cancelAllCheckGoods()));
    EXPECT_EQ(one("SELECT COUNT(*) AS n FROM goodsSku WHERE pauseNumber IS NOT NULL")["n"], 0);
}

// The download writes the goods in pages into staging copies, in chunks of several pages on
// the database worker, the last chunk with the swap. The rows it stores are those of a plain
// write; a bad row anywhere (in the first chunk, a later one, or the one written with the
// swap) leaves the old rows and their look-up indexes as they were, and so does a stop at any
// moment before the swap (what a kill leaves: committed chunks in staging copies only).
TEST_F(TableServicesTest, TheGoodsDownloadStoresWhatAPlainWriteStoresOrKeepsTheOldCatalogue)
{
    GoodsSqlService goodsSql;
    // A snapshot to compare by value: the rows of both tables, their index definitions and the
    // names of all tables. Indexes on staging copies are left out, but the copies themselves do
    // show under "tables", so one left behind makes the comparison fail.
    auto catalogue = [&] {
        Json out = Json::object();
        for (const char* t : {"goods", "goodsSku"})
            out[t] = rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(t));
        out["indexes"] = rows("SELECT name, tbl_name, sql FROM sqlite_master WHERE type='index' AND tbl_name NOT LIKE 'staging%' ORDER BY name");
        out["tables"] = rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
        return out;
    };
    // 40 goods of 2 SKUs each: 3 rows a goods item, pages of 7 items.
    auto newList = [&](int badAt) {
        std::vector<GoodsInfoEntity> list;
        for (int i = 0; i < 40; ++i) {
            const std::string id = "n" + std::to_string(i);
            auto g = goods(id.c_str(), "新|x", {sku((id + "a").c_str(), id.c_str(), (id + "1").c_str(), i),
                                               sku((id + "b").c_str(), id.c_str(), (id + "2").c_str())});
            g.images = std::vector<QString>{QStringLiteral("p%1.png").arg(i)};
            g.sort = i % 3;
            if (i == badAt)
                g.skuList[1].barCode.reset(); // NOT NULL
            list.push_back(std::move(g));
        }
        return list;
    };
    // Stops at the first call that answers false, as a caller would, and then never reaches
    // commit(). The SqlReplace object ends with the function, so each run starts with a new one.
    auto download = [&](std::vector<GoodsInfoEntity> list, size_t chunkRows, const std::function<void()>& midway = {}) {
        SqlReplace r({"goods", "goodsSku"}, chunkRows);
        if (!runTask(r.begin()))
            return false;
        // Forty items make six pages, starting at 0, 7, 14, 21, 28 and 35; the last has five
        // items.
        for (size_t p = 0; p < list.size(); p += 7) {
            std::vector<GoodsInfoEntity> page(list.begin() + qsizetype(p), list.begin() + qsizetype(std::min(p + 7, list.size())));
            if (!runTask(goodsSql.batchAddByList(std::move(page), &r)))
                return false;
            // After the fifth page 35 items, or 105 rows, have been handed over and one page is
            // still to come. With chunks of 24 rows some are already written by then, yet the swap
            // has not happened.
            if (p == 28 && midway)
                midway();
        }
        const bool ok = runTask(r.commit());
        SqlDatabase::current().waitIdle(); // the old rows' drop after the swap
        QCoreApplication::processEvents();
        return ok;
    };
    // Puts back the same two old goods with three SKUs before a run. A failed ASSERT in here
    // leaves only the lambda, not the test.
    auto setOld = [&] {
        db().exec("DELETE FROM goods; DELETE FROM goodsSku;");
        ASSERT_GT(runTask(goodsSql.add(goods("old1", "旧|j", {sku("o1", "old1", "6901")}))), 0);
        ASSERT_GT(runTask(goodsSql.add(goods("old2", "旧|j", {sku("o2", "old2", "6902"), sku("o3", "old2", "6903")}))), 0);
    };

    // What a plain write of the same list stores.
    db().exec("DELETE FROM goods; DELETE FROM goodsSku;");
    // Without a SqlReplace the list goes straight into the live tables; this result is the
    // yardstick for the staged runs.
    ASSERT_TRUE(runTask(goodsSql.batchAddByList(newList(-1))));
    const Json plain = catalogue();
    ASSERT_EQ(plain["goodsSku"].size(), 80u);
    setOld();
    const Json old = catalogue();

    struct Case {
        const char* what;
        size_t chunkRows;
        int badAt;
    };
    // The whole list is 120 rows, 21 to a full page. A limit of 1000 is never reached, so item 39
    // is written with the swap; a limit of 1 makes each page a chunk. With 24, item 2 is on the
    // first page and item 30 on the fifth, after earlier chunks were written.
    for (const Case& c : std::vector<Case>{{"a bad row in the first chunk", 24, 2},
                                           {"a bad row in a later chunk", 24, 30},
                                           {"a bad row in the rows written with the swap", 1000, 39},
                                           {"a bad row in a chunk of one page", 1, 20}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(download(newList(c.badAt), c.chunkRows));
        // A failed download returns before its own wait, so work still queued on the database
        // worker has to finish before the tables are compared.
        SqlDatabase::current().waitIdle();
        EXPECT_EQ(catalogue(), old);
    }

    // Midway, with chunks committed in the staging copies, the live tables are untouched.
    Json midway;
    ASSERT_TRUE(download(newList(-1), 24, [&] {
        // Lets the chunks handed over so far be written before the snapshot is taken; otherwise
        // the count of staged rows would depend on timing.
        SqlDatabase::current().waitIdle();
        QCoreApplication::processEvents();
        midway = catalogue();
        // Kept beside the snapshot to prove that rows had really reached the staging copy. It is
        // taken out again before the comparison, since the old catalogue has no such entry.
        midway["staged"] = count("staging_goods");
    }));
    EXPECT_GT(midway["staged"].get<int>(), 0);
    midway.erase("staged");
    Json oldWithStaging = old; // and the staging copies beside them
    for (const char* t : {"staging_goods", "staging_goodsSku"})
        oldWithStaging["tables"].push_back({{"name", t}});
    // catalogue() lists the tables by name, so the two names added at the end must be sorted in
    // before the lists can be equal.
    auto byName = [](const Json& a, const Json& b) { return a["name"] < b["name"]; };
    std::sort(oldWithStaging["tables"].begin(), oldWithStaging["tables"].end(), byName);
    EXPECT_EQ(midway, oldWithStaging);
    EXPECT_EQ(catalogue(), plain);
    // The chunk size may change how the rows travel but not what ends up stored: one page at a
    // time, a few pages, and the default size must all match the plain write. setOld() runs first,
    // so each download has old rows to replace.
    for (const size_t chunkRows : {size_t(1), size_t(24), SqlReplace::kChunkRows}) {
        setOld();
        ASSERT_TRUE(download(newList(-1), chunkRows)) << chunkRows;
        EXPECT_EQ(catalogue(), plain) << chunkRows;
    }
}

TEST_F(TableServicesTest, GoodsSearchFindsTextWithQuotesAndPercent)
{
    GoodsSqlService goodsSql;
    // b and c are a pair: in a LIKE pattern an unescaped % stands for any text, so a search for
    // 50% would also find "5000 折扣". Only b may match.
    const std::vector<std::pair<const char*, const char*>> words{{"a", "O'Brien 啤酒|obpj"}, {"b", "50% 折扣|zk"}, {"c", "5000 折扣|zk"}};
    for (auto [id, w] : words)
        ASSERT_GT(runTask(goodsSql.add(goods(id, w, {sku(id, id, id)}))), 0);
    auto found = [&](const char* text) {
        QStringList out;
        for (const auto& g : runTask(goodsSql.getListByCash(1, "", text)))
            out << g.id;
        out.sort();
        return out;
    };
    EXPECT_EQ(found("O'Brien"), QStringList({"a"}));
    EXPECT_EQ(found("50%"), QStringList({"b"}));
    // The stored word has this part in lower case, so the match must ignore case.
    EXPECT_EQ(found("OBPJ"), QStringList({"a"}));
    EXPECT_EQ(found("折扣"), QStringList({"b", "c"}));
    EXPECT_EQ(found("\"; DROP TABLE goods"), QStringList());
    EXPECT_EQ(count("goods"), 3);
}

TEST_F(TableServicesTest, MasterDataKeepsWhatTheBackendSent)
{
    GoodsCategorySqlService cats;
    GoodsCategoryInfoEntity hidden;
    hidden.id = "c1";
    hidden.tree = "c1";
    hidden.shopId = "s";
    hidden.name = "饮料";
    hidden.style = "";
    hidden.sort = 1;
    // Zero is a real value here. The check below reads the raw column, so a write that took 0 for
    // "not set" and put a default in its place would be noticed.
    hidden.isShow = 0;
    ASSERT_TRUE(runTask(cats.add(hidden)));
    EXPECT_EQ(one("SELECT isShow FROM goodsCategory WHERE id='c1'")["isShow"], 0);
    hidden.id = "c2"; // a pushed patch of a category this till lacks
    ASSERT_TRUE(runTask(cats.updateInfo(hidden)));
    // Finds both c1 and c2: the update of the unknown id stored a new row, again with isShow 0.
    EXPECT_EQ(runTask(cats.getAllList(SqlWhere().eq("isShow", 0))).size(), 2u);

    SalePromotionSqlService promos;
    auto p = SalePromotionEntity::fromJson({{"id", "p1"}, {"title", "满减"}, {"merchantId", "m"}, {"createdAt", 1}, {"updatedAt", 1},
                                            {"ratioConfig", {{"1", 0.9}}}, {"giveRelationList", {"g1", "g2"}}, {"discountRatio", 8.5}});
    ASSERT_GT(runTask(promos.add(p)), 0);
    // An object field is stored as compact JSON text; the checks on the list read back show that
    // it turns into an object again, and the list field into a list.
    EXPECT_EQ(one("SELECT ratioConfig FROM salePromotion")["ratioConfig"], "{\"1\":0.9}");
    const auto back = runTask(promos.getAllList());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.front().ratioConfig, Json({{"1", 0.9}}));
    EXPECT_EQ(back.front().giveRelationList, Json({"g1", "g2"}));

    TableReckonRulesSqlService rules;
    auto r = TableReckonRulesEntity::fromJson({{"id", "r1"}, {"title", "计时"}, {"type", "hour"}, {"shopId", "s"}, {"status", 1},
                                               {"serviceFeeRules", {{{"minute", 30}}}}});
    ASSERT_GT(runTask(rules.add(r)), 0);
    EXPECT_EQ(runTask(rules.getAllList()).front().serviceFeeRules, Json({{{"minute", 30}}}));

    TableSqlService tables;
    TableInfoEntity t;
    t.id = "t9";
    t.name = "A1";
    ASSERT_TRUE(runTask(tables.updateInfo(t))); // pushed patch, not stored before
    // One row changed, which also shows that the patch above stored t9. The enum value is kept in
    // the table as the text "opening".
    EXPECT_EQ(runTask(tables.updateStatusById("t9", TableStatus::opening)), 1);
    EXPECT_EQ(runTask(tables.getInfoById("t9"))->status, "opening");
}

// A row that cannot be read (a list column holding a map) is left out of a list with one log line
// naming its table and id; the rows beside it are read as ever. A read inside a transaction, whose
// figures must not come from part of a list, still fails whole.
TEST_F(TableServicesTest, OneUnreadableRowHidesOnlyItself)
{
    OrderSqlService orders;
    for (const char* id : {"o1", "o2", "o3"}) {
        OrderEntity o = order(id, "opening", 5, 5);
        o.tableId = QStringLiteral("T-") + id;
        ASSERT_TRUE(runTask(orders.add(o)));
    }
    // The text is valid JSON, but an object where the entity expects a list. The failure therefore
    // comes when the row is turned into an order, not from the query.
    db().exec("UPDATE orders SET cartList = '{\"x\":1}' WHERE id = 'o2'");
    // This variable hides the fixture's goods() builder, hence the qualified calls below.
    GoodsSqlService goods;
    ASSERT_TRUE(runTask(goods.batchAddByList({TableServicesTest::goods("g1", "a", {sku("k1", "g1", "1")}),
                                              TableServicesTest::goods("g2", "b", {sku("k2", "g2", "2")})})));
    db().exec("UPDATE goods SET skuSnap = '{\"x\":1}' WHERE id = 'g1'");

    auto orderIds = [](const std::vector<OrderEntity>& list) {
        QStringList out;
        for (const auto& o : list)
            out << o.id;
        return out;
    };
    EXPECT_EQ(orderIds(runTask(orders.getList(1, 0))), QStringList({"o1", "o3"})); // a page of orders
    EXPECT_EQ(orderIds(runTask(orders.getOpeningTableOrders())), QStringList({"o1", "o3"})); // the floor's
    const auto page = runTask(goods.getList(1, QString(), QString()));
    // ASSERT, not EXPECT: the next line indexes the first element, which an empty page would not
    // have.
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].id, QStringLiteral("g2"));
    // Exactly one line for one call, naming the method and the row, so a damaged row can be found
    // without filling the log.
    EXPECT_EQ(errorLog().count(QStringLiteral("orders.getList: row o2 cannot be read and is left out")), 1) << errorLog().toStdString();
    EXPECT_TRUE(errorLog().contains(QStringLiteral("orders.getOpeningTableOrders: row o2 cannot be read"))) << errorLog().toStdString();
    EXPECT_TRUE(errorLog().contains(QStringLiteral("goods.getList: row g1 cannot be read"))) << errorLog().toStdString();
    // Called directly, without runTask(), and throws on the same damaged row that the lists above
    // left out. A caller adding up figures gets an error, not a total that lacks o2.
    EXPECT_ANY_THROW(orders.listIn(SqlWhere()));
}
