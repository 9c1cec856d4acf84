/*
 * Tests the layer between records and SQL: SqlTable turns Json rows into statements and back,
 * SqlReplace swaps in a whole new table, and SqlRecordInsert writes records without going through
 * a map. A row passes encode, which turns JSON columns into text by their rule, then insert or
 * upsert, and comes back through select and decode. Names of columns are checked and values are
 * treated as data, so odd input either throws SqlError or is matched literally. The bulk paths are
 * tested mainly for leaving the old rows in place when something fails.
 */
#include "model/goods_info_entity.h"
#include "sql/sql_record_insert.h"
#include "sql/sql_replace.h"
#include "sql/sql_service.h"
#include "sql_test_env.h"

namespace {
struct SqlTableTest : SqlTestEnv {
    // The two rules differ on null: always stores it as the text null, whenSet leaves it an SQL
    // NULL. One column of each is enough to see both.
    SqlTable goods{"goods", {{"images", JsonRule::always}, {"recipeInfoMap", JsonRule::whenSet}}};
    void SetUp() override
    {
        SqlTestEnv::SetUp();
        SqlInit::init();
    }
    // Ids are padded to three digits and createdAt counts up with them, so g045 is the newest of
    // 45 and the pages can be predicted.
    void addGoods(int n, const QString& word = "gd")
    {
        for (int i = 1; i <= n; ++i)
            put("goods", {{"id", toStd(QString("g%1").arg(i, 3, 10, QChar('0')))}, {"searchWord", toStd(word)}, {"sort", 0},
                          {"createdAt", i}});
    }
};
} // namespace

TEST_F(SqlTableTest, JsonColumnsFollowTheirRuleBothWays)
{
    const Json rec = {{"id", "g1"}, {"images", nullptr}, {"recipeInfoMap", nullptr}};
    EXPECT_EQ(goods.encode(rec), Json({{"id", "g1"}, {"images", "null"}, {"recipeInfoMap", nullptr}}));
    const Json full = {{"id", "g2"}, {"images", {"a.png"}}, {"recipeInfoMap", {{{"id", "r"}}}}};
    const Json row = goods.encode(full);
    EXPECT_EQ(row["images"], "[\"a.png\"]");
    EXPECT_EQ(goods.decode(row), full);

    // whenNested turns only objects and arrays into text. The column may thus hold 8.5 as a plain
    // number or {"1":0.9} as text, and decoding returns each as it was.
    SqlTable promo{"salePromotion", {{"ratioConfig", JsonRule::whenNested}, {"discountRatio", JsonRule::whenNested}}};
    const Json p = {{"ratioConfig", {{"1", 0.9}}}, {"discountRatio", 8.5}};
    EXPECT_EQ(promo.encode(p)["ratioConfig"], "{\"1\":0.9}");
    EXPECT_EQ(promo.encode(p)["discountRatio"], 8.5);
    EXPECT_EQ(promo.decode(promo.encode(p)), p);
    // Under this rule a column may hold ordinary text too, so text that does not parse is returned
    // unchanged. Under always the same kind of damage throws.
    EXPECT_EQ(promo.decode({{"ratioConfig", "[not json"}})["ratioConfig"], "[not json");
    EXPECT_THROW(goods.decode({{"images", "{broken"}}), SqlError);
    // a stored text nested 20,000 deep is refused under either rule, never kept as a text
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    EXPECT_THROW(goods.decode({{"images", deep}}), SqlError);
    EXPECT_THROW(promo.decode({{"ratioConfig", deep}}), SqlError);
}

TEST_F(SqlTableTest, RowsThatTheTableCannotHoldAreRefused)
{
    // The nested value is refused because insert expects an encoded row; a caller that skips
    // encode gets an error instead of a half-converted column.
    const std::vector<std::pair<const char*, Json>> bad{
        {"unknown column", {{"id", "g1"}, {"colour", "red"}}},
        {"nested value", {{"id", "g1"}, {"images", {"a"}}}},
        {"a column name that is SQL", {{"id", "g1"}, {"name\"); DROP TABLE goods; --", "x"}}},
    };
    for (const auto& [what, row] : bad)
        EXPECT_THROW(goods.insert(db(), row, SqlConflict::replace), SqlError) << what;
    // Column names cannot be bound as values, so filters and sort keys are checked against the
    // table's columns as well as the keys of a row.
    EXPECT_THROW(goods.select(db(), SqlWhere().eq("1=1 OR id", "x")), SqlError);
    EXPECT_THROW(goods.select(db(), SqlWhere(), {{"sort; DROP TABLE goods", true}}), SqlError);
    EXPECT_TRUE(db().hasTable("goods"));
}

TEST_F(SqlTableTest, PagesOfTwentyAndFilters)
{
    addGoods(45);
    auto page = [&](int n) {
        // Page n skips (n - 1) * 20 rows. For page 3 of 45 that is 40, leaving the five oldest,
        // g005 down to g001.
        QStringList out;
        for (const Json& r : goods.select(db(), SqlWhere(), {{"createdAt", true}}, 20, (n - 1) * 20))
            out << toQ(r["id"]);
        return out;
    };
    EXPECT_EQ(page(1).size(), 20);
    EXPECT_EQ(page(1).front(), "g045");
    EXPECT_EQ(page(2).front(), "g025");
    EXPECT_EQ(page(3), QStringList({"g005", "g004", "g003", "g002", "g001"}));
    EXPECT_TRUE(page(4).isEmpty());
    // Conditions are joined with AND: g040 and g041 satisfy both, while g001 is in the list but
    // has a createdAt of 1.
    EXPECT_EQ(goods.count(db(), SqlWhere().ge("createdAt", 40).in("id", {"g040", "g041", "g001"})), 2);
    // An empty id list matches no row. Dropping the condition instead would select the whole
    // table.
    EXPECT_EQ(goods.count(db(), SqlWhere().in("id", {})), 0);
}

TEST_F(SqlTableTest, SearchTextIsMatchedAsTypedWithQuotesAndWildcards)
{
    // The rows come in near pairs that only a literal match separates. As a LIKE wildcard, the
    // percent sign in 50% would also find 5000 in w4, and the underscore in a_b would also find
    // axb in w6.
    const std::vector<std::pair<const char*, const char*>> words{
        {"w1", "可乐|kl|SPU1"}, {"w2", "O'Brien 啤酒|obpj"}, {"w3", "50% 折扣券|zkq"}, {"w4", "5000 折扣|zk"},
        {"w5", "a_b 饼干|bg"},  {"w6", "axb 饼干|bg"},        {"w7", "say \"hi\"|sh"}};
    for (auto [id, w] : words)
        put("goods", {{"id", id}, {"searchWord", w}});
    // KL finding kl shows that Latin letters match regardless of case. A lone percent sign must
    // find only w3, the one text containing it.
    const std::vector<std::pair<QString, QStringList>> cases{
        {"O'Brien", {"w2"}}, {"50%", {"w3"}},   {"a_b", {"w5"}},  {"\"hi\"", {"w7"}},
        {"KL", {"w1"}},      {"折扣", {"w3", "w4"}}, {"%", {"w3"}}, {"'; DROP TABLE goods; --", {}},
    };
    for (const auto& [text, expected] : cases) {
        QStringList found;
        for (const Json& r : goods.select(db(), SqlWhere().contains("searchWord", text), {{"id", false}}))
            found << toQ(r["id"]);
        EXPECT_EQ(found, expected) << text.toStdString();
    }
    EXPECT_EQ(goods.count(db(), SqlWhere().startsWith("id", "w")), 7);
}

TEST_F(SqlTableTest, AnUpsertCanKeepStoredValues)
{
    SqlTable pay{"paymentList"};
    Json p = {{"id", "p1"}, {"orderId", "o1"}, {"payType", "wechat"}, {"payTypeId", "t"}, {"payName", "微信"}, {"amount", 5},
              {"received", 5}, {"changeFee", 0}, {"status", 1}, {"isOpenCashDrawer", 0}, {"tradeNumber", "T9"}, {"createdAt", 1}};
    ASSERT_TRUE(pay.upsert(db(), p));
    p["status"] = 0;
    p["tradeNumber"] = nullptr;
    p["amount"] = 6;
    // The map replaces the plain overwrite of a column with an SQL expression, where excluded is
    // SQLite's name for the incoming row. Status becomes MAX(1, 0) = 1 and so cannot fall back,
    // while amount has no expression and takes the new 6.
    ASSERT_TRUE(pay.upsert(db(), p, {{"status", "MAX(\"status\",excluded.\"status\")"}}));
    const Json row = one("SELECT status, amount, tradeNumber FROM paymentList WHERE id='p1'");
    EXPECT_EQ(row["status"], 1);
    EXPECT_EQ(row["amount"], 6.0);
}

TEST_F(SqlTableTest, AFullReplaceSwapsInAtCommitAndKeepsTheOldRowsOnFailure)
{
    addGoods(3, "old");
    struct Row {
        QString id;
        bool bad = false;
    };
    // A minimal service whose only purpose is to call writeBatch with a chosen SqlReplace. The
    // lambda turns a Row into a full goods row.
    struct Batch : SqlService {
        Batch() : SqlService("goods") {}
        QCoro::Task<bool> write(std::vector<Row> rows, SqlReplace* r)
        {
            return writeBatch(std::move(rows), [](const Row& x) {
                Json j = {{"id", toStd(x.id)}, {"shopId", "s"}, {"name", "n"}, {"lowPrice", 1}, {"packFee", 0}, {"coverImg", ""},
                          {"searchWord", "new"}, {"tips", "null"}, {"status", 1}, {"typeEnum", "normal"}, {"isStock", 0},
                          {"isMulUnit", 0}, {"isPauseSale", 0}, {"enableLabel", 0}, {"isDel", 0}, {"salesNumber", 0},
                          {"stockNumber", 0}, {"sort", 0}, {"isShowMall", 1}, {"isShowCash", 1}, {"shelfSwitch", 0}};
                // A null name breaks a NOT NULL column, which makes the database itself refuse the
                // row in the middle of a batch.
                if (x.bad)
                    j["name"] = nullptr; // NOT NULL
                return j;
            }, SqlConflict::replace, r, "batch");
        }
    } batch;
    auto rows = [](int n, int badAt) {
        std::vector<Row> out;
        for (int i = 0; i < n; ++i)
            out.push_back({QString("n%1").arg(i), i == badAt});
        return out;
    };
    // A good batch goes first and the next one fails at its very last row. After abort the three
    // old rows must remain and the staging table must be gone, whichever route the batch size
    // selects.
    for (int n : {10, 1200}) { // on the shared connection, and on the worker
        SqlReplace failing({"goods"});
        ASSERT_TRUE(runTask(failing.begin()));
        EXPECT_TRUE(runTask(batch.write(rows(n, -1), &failing)));
        EXPECT_FALSE(runTask(batch.write(rows(n, n - 1), &failing))) << n;
        failing.abort();
        EXPECT_EQ(count("goods"), 3) << n;
        EXPECT_FALSE(db().hasTable("staging_goods"));
    }

    SqlReplace r({"goods", "goodsSku"});
    ASSERT_TRUE(runTask(r.begin()));
    EXPECT_TRUE(runTask(batch.write(rows(600, -1), &r)));
    // Several batches add to the same staging table until commit: n0 to n599 and then last.
    EXPECT_TRUE(runTask(batch.write({{"last"}}, &r)));
    EXPECT_EQ(count("goods"), 3); // still the old rows while the download runs
    ASSERT_TRUE(runTask(r.commit()));
    // 601 and not 604, because commit replaces the old rows instead of merging with them.
    EXPECT_EQ(count("goods"), 601);
    EXPECT_EQ(count("goodsSku"), 0);
    // The table swapped in has to bring its indexes along. Without them the look-ups would still
    // give right answers, only slowly, so nothing else would reveal the loss.
    EXPECT_EQ(one("SELECT COUNT(*) AS n FROM sqlite_master WHERE type='index' AND tbl_name='goodsSku' AND name NOT LIKE 'sqlite%'")["n"], 3); // the two look-ups and the paused SKUs
    EXPECT_FALSE(db().hasTable("staging_goods"));
}

// A record bound straight from its fields stores the row its writer's map stores: texts of every
// kind, integers and reals as they are, nulls, and each JSON column by its rule.
TEST_F(SqlTableTest, RecordsBoundStraightStoreTheRowsOfTheirMaps)
{
    const SqlTable table{"goods", {{"recipeInfoMap", JsonRule::whenSet}, {"images", JsonRule::always}, {"tips", JsonRule::always},
                                   {"skuSnap", JsonRule::always}, {"groupSnap", JsonRule::always}}};
    std::vector<GoodsInfoEntity> list;
    // The four records spread the cases: odd ones have an emoji name and a real stock number, even
    // ones quotes and an integer. Record 0 has no images, only 2 has a recipe, only 3 a member
    // price.
    for (int i = 0; i < 4; ++i) {
        GoodsInfoEntity g;
        g.id = QStringLiteral("g%1").arg(i);
        g.shopId = QStringLiteral("s1");
        g.name = i % 2 ? QStringLiteral("珍珠奶茶\U0001F375") : QStringLiteral("tea \"x\" 'y'");
        g.searchWord = QStringLiteral("zz|");
        g.lowPrice = 3.5 + i;
        g.stockNumber = i % 2 ? Num(2.5) : Num(qint64(7));
        g.coverImg = QString(); // an empty text, not a null
        g.images = i ? std::vector<QString>{QStringLiteral("a%1.png").arg(i), QStringLiteral("图.png")} : std::vector<QString>{};
        if (i == 2)
            g.recipeInfoMap = {GoodsInfoRecipeInfoMap::fromJson({{"id", "r"}, {"content", {"a", "b"}}})};
        if (i == 3)
            g.lowMemberPrice = 2.0;
        g.isShowCash = 1;
        g.sort = -i;
        list.push_back(std::move(g));
    }
    std::vector<Json> rows;
    for (const auto& g : list)
        rows.push_back(table.encode(g.toJson()));
    // The map route runs first and its rows become the reference. The table is then emptied so
    // that the direct route starts from the same state.
    table.insertAll(db(), rows, SqlConflict::replace);
    const std::vector<Json> viaMaps = this->rows("SELECT * FROM goods ORDER BY id");
    // The storage class is compared separately, since 7 and 7.0 can count as equal in Json while
    // SQLite keeps them as integer and real.
    const std::vector<Json> types = this->rows("SELECT typeof(stockNumber) AS s, typeof(lowMemberPrice) AS r, typeof(tips) AS t FROM goods ORDER BY id");
    db().exec("DELETE FROM goods");

    SqlRecordInsert::all(table, db(), list, SqlConflict::replace);
    EXPECT_EQ(this->rows("SELECT * FROM goods ORDER BY id"), viaMaps);
    EXPECT_EQ(this->rows("SELECT typeof(stockNumber) AS s, typeof(lowMemberPrice) AS r, typeof(tips) AS t FROM goods ORDER BY id"), types);
    // tips was never set, yet its class is text: the always rule writes null as a JSON text. The
    // unset member price has no such rule and stays a real null.
    EXPECT_EQ(types[0], Json({{"s", "integer"}, {"r", "null"}, {"t", "text"}}));
    EXPECT_EQ(types[3], Json({{"s", "real"}, {"r", "real"}, {"t", "text"}}));
    // The emoji takes two UTF-16 units in a QString but must arrive as one four-byte UTF-8
    // sequence.
    EXPECT_EQ(viaMaps[1]["name"], "珍珠奶茶\xF0\x9F\x8D\xB5");

    // A record the table cannot hold fails the whole batch.
    std::vector<GoodsInfoSkuList> skus(3);
    for (size_t i = 0; i < skus.size(); ++i) {
        skus[i].id = QStringLiteral("k%1").arg(i);
        skus[i].productId = QStringLiteral("g1");
        skus[i].barCode = QStringLiteral("690%1").arg(i);
    }
    // The faulty record is the last of three, so the first two have been bound by the time it
    // fails. The count of 0 shows that they are not kept.
    skus[2].barCode.reset(); // NOT NULL
    EXPECT_THROW(SqlRecordInsert::all(SqlTable("goodsSku"), db(), skus, SqlConflict::replace), SqlError);
    EXPECT_EQ(count("goodsSku"), 0);
}
