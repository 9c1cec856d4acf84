// The catalogue's changes at the till against a real database in the test's data directory: the
// one save check, the generated codes, the goods and category changes and the sell-out limits,
// each with its stored rows and its sync record (compared with a golden file, key order too),
// and each failing whole when the database refuses a write.
#include "cashier_test_env.h"
#include "controller/goods/add_goods_controller.h"
#include "controller/goods/goods_changes.h"
#include "controller/goods/goods_codes.h"
#include "controller/goods/goods_form_check.h"
#include "controller/goods/goods_list_controller.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/service/unit_sql_service.h"
#include "utils/pinyin_initials.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {
// Exercises the form check, the code generators, the add form, the change functions and the
// management list on rows each test stores itself. Results are judged by reading the tables back
// with rows() and count(), and the queued records with syncRecords(). expectGolden looks at the
// last record only, so it has to follow directly on the change it covers. Fixed ids and a clock
// moved by hand keep the records the same from run to run. refuseWritesOf makes later writes to a
// table fail, so rows a test needs there must be stored before it.
struct GoodsCatalogueTest : CashierTestEnv {
    // The record stored last, as {"type", "route", "content"}, against tests/fixtures/goods/<name>.json
    // (KV_UPDATE_FIXTURES=1 writes it).
    void expectGolden(const QString& name)
    {
        const auto records = syncRecords();
        // back() on an empty list would be undefined, hence the assertion first. A failed ASSERT
        // leaves only this helper: the test is marked failed, but its body carries on after the
        // call.
        ASSERT_FALSE(records.empty()) << name.toStdString();
        const std::string got = records.back().dump(2) + "\n";
        const QString path = QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath(QStringLiteral("tests/fixtures/goods/%1.json").arg(name));
        // In this mode the file is written and nothing is compared, so the call passes whatever
        // the record holds. The path is built from KV_SOURCE_DIR, which must therefore point at
        // the root of the source tree.
        if (qEnvironmentVariableIsSet("KV_UPDATE_FIXTURES")) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromStdString(got));
            return;
        }
        EXPECT_EQ(got, fixture(QStringLiteral("goods/%1.json").arg(name)).toStdString()) << name.toStdString();
    }
    // A table name can't be a bound parameter, so it is put into the text as a quoted identifier.
    // COUNT(*) yields one row even for an empty table, which is why front() needs no check.
    static int count(const char* table) { return rows(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(QLatin1String(table))).front()["n"].get<int>(); }
    // A SKU row whose goods row is not there.
    static void storeOrphanSku(const char* id, const char* barCode)
    {
        GoodsInfoSkuList s;
        s.id = id;
        s.productId = QStringLiteral("ghost");
        s.barCode = barCode;
        s.salePrice = 1.0;
        GoodsSkuSqlService sql;
        ASSERT_TRUE(runTask(sql.batchAddByMap({s})));
    }
    // Installs one trigger per operation, for example refuse_goodsSku_INSERT. RAISE(ABORT) undoes
    // just the failing statement, so writes made earlier in the same transaction go away only if
    // the change rolls back. SQLite fires these triggers per row: an UPDATE or DELETE that matches
    // no row still succeeds, so a test must have a matching row in place.
    void refuseWritesOf(const char* table)
    {
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            SqlDatabase::current().connection().exec(
                QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON \"%1\" BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(QLatin1String(table), QLatin1String(op)));
    }
    static GoodsCategoryInfoEntity category(const char* id, const char* pid, const char* name)
    {
        GoodsCategoryInfoEntity c;
        c.id = id;
        c.pid = pid;
        // The path is the parent's id and the own id, so "toast" under "bake" gives "bake.toast"
        // and a root is just its id. Only the direct parent goes in: "deep" under "toast" becomes
        // "toast.deep". pid is dereferenced, so a root passes "" and not null.
        c.tree = *pid ? QStringLiteral("%1.%2").arg(pid, id) : QString(id);
        c.name = QString::fromUtf8(name);
        c.sort = 0;
        return c;
    }
    // A goods item as the forms build it: one SKU under the goods' own id.
    static GoodsInfoEntity formGoods(const char* id, const char* barCode)
    {
        GoodsInfoEntity g;
        g.id = id;
        g.name = QStringLiteral("全麦吐司");
        g.spuCode = QStringLiteral("C12345678");
        g.categoryId = QStringLiteral("bake.toast");
        g.unitName = QStringLiteral("袋");
        g.typeEnum = QStringLiteral("weight");
        g.status = 1;
        // Name, pinyin initials and goods code joined by "|", the same shape the form is expected
        // to store for this name and code.
        g.searchWord = QStringLiteral("全麦吐司|qmts|C12345678");
        // Matches the only SKU's price, so a test that changes one changes the other too.
        g.lowPrice = 12.5;
        GoodsInfoSkuList s;
        s.id = id;
        s.productId = id;
        s.barCode = barCode;
        s.salePrice = 12.5;
        s.costPrice = 8;
        g.skuList = {s};
        return g;
    }
};
} // namespace

TEST_F(GoodsCatalogueTest, OneSaveCheckForEveryGoodsForm)
{
    storeGoods({{"id", "g1"}, {"name", "牛奶"}, {"skuList", {{{"id", "g1-s"}, {"barCode", "6901"}, {"salePrice", 6.0}}}}});
    storeGoods({{"id", "g2"}, {"name", "酸奶"}, {"skuList", {{{"id", "g2-s"}, {"barCode", "6903"}, {"salePrice", 6.0}}}}});
    // A SKU left behind without its goods holds no code.
    storeOrphanSku("orphan", "6902");
    // Filled by position, so the order of the fields in GoodsFormFields matters here. The last
    // three are the optional prices left blank; stock and sort keep their defaults.
    const GoodsFormFields ok{"C1", "面包", "bake", "袋", "7001", "12.5", "", "", ""};
    struct Case {
        const char* what;
        std::function<void(GoodsFormFields&)> change;
        // The id of the goods being edited, empty for new goods. Its own SKUs don't count as
        // duplicates: with "g1", code 6901 passes while 6903, held by g2, is still refused.
        QString own;
        QString fault;
    };
    // An empty fault means the form may be saved. Decimals count without trailing zeros, so 1.5000
    // passes and 1.0005 fails. The limits are inclusive: 99999999.99 passes as a price and
    // 100000000 does not. A figure that is too large gets the message naming its field, not
    // kBadPrice, and that holds for "123456789." with its bare point too.
    const std::vector<Case> cases{
        {"complete", [](auto&) {}, "", ""},
        {"name of spaces", [](auto& f) { f.name = QStringLiteral(" \u3000 "); }, "", GoodsFormCheck::kIncomplete},
        {"no unit", [](auto& f) { f.unitName.clear(); }, "", GoodsFormCheck::kIncomplete},
        {"no price", [](auto& f) { f.salePrice = QStringLiteral(" "); }, "", GoodsFormCheck::kIncomplete},
        {"no category", [](auto& f) { f.categoryId.clear(); }, "", GoodsFormCheck::kIncomplete},
        {"no bar code", [](auto& f) { f.barCode.clear(); }, "", GoodsFormCheck::kIncomplete},
        {"negative price", [](auto& f) { f.salePrice = QStringLiteral("-1"); }, "", GoodsFormCheck::kBadPrice},
        {"price not a number", [](auto& f) { f.salePrice = QStringLiteral("abc"); }, "", GoodsFormCheck::kBadPrice},
        {"price in exponent form", [](auto& f) { f.salePrice = QStringLiteral("1e2"); }, "", GoodsFormCheck::kBadPrice},
        {"three decimals, whatever the shop's money shows", [](auto& f) { f.salePrice = QStringLiteral("12.345"); }, "", ""},
        {"a fourth decimal", [](auto& f) { f.salePrice = QStringLiteral("1.0005"); }, "", GoodsFormCheck::kBadPrice},
        {"trailing zeros are no decimals", [](auto& f) { f.salePrice = QStringLiteral("1.5000"); }, "", ""},
        {"bad member price", [](auto& f) { f.memberPrice = QStringLiteral("x"); }, "", GoodsFormCheck::kBadPrice},
        {"negative cost price", [](auto& f) { f.costPrice = QStringLiteral("-0.5"); }, "", GoodsFormCheck::kBadPrice},
        {"bad pack fee", [](auto& f) { f.packFee = QStringLiteral("0.0001"); }, "", GoodsFormCheck::kBadPrice},
        {"optional prices typed", [](auto& f) { f.memberPrice = "11"; f.costPrice = "8.5"; f.packFee = "0"; }, "", ""},
        {"another goods' code", [](auto& f) { f.barCode = QStringLiteral("6901"); }, "", GoodsFormCheck::kDuplicateCode},
        {"the code with spaces around", [](auto& f) { f.barCode = QStringLiteral(" 6901\u3000"); }, "", GoodsFormCheck::kDuplicateCode},
        {"its own code on an edit", [](auto& f) { f.barCode = QStringLiteral("6901"); }, "g1", ""},
        {"another goods' code on an edit", [](auto& f) { f.barCode = QStringLiteral("6903"); }, "g1", GoodsFormCheck::kDuplicateCode},
        {"an orphan SKU's code", [](auto& f) { f.barCode = QStringLiteral("6902"); }, "", ""},
        // Figures beyond what their fields hold are refused by name, not stored as 1e20 or 0.
        {"the largest price", [](auto& f) { f.salePrice = QStringLiteral("99999999.99"); }, "", ""},
        {"a 20-digit price", [](auto& f) { f.salePrice = QStringLiteral("99999999999999999999"); }, "", "单价不能超过99999999.99"},
        {"a price a fen beyond", [](auto& f) { f.salePrice = QStringLiteral("100000000"); }, "", "单价不能超过99999999.99"},
        {"a member price beyond", [](auto& f) { f.memberPrice = QStringLiteral("123456789"); }, "", "会员价不能超过99999999.99"},
        {"a cost price beyond", [](auto& f) { f.costPrice = QStringLiteral("123456789."); }, "", "成本价不能超过99999999.99"},
        {"a pack fee beyond", [](auto& f) { f.packFee = QStringLiteral("1000000000"); }, "", "打包费不能超过99999999.99"},
        {"the largest stock and sort", [](auto& f) { f.stock = f.sort = QStringLiteral("99999999"); }, "", ""},
        {"a 20-digit stock", [](auto& f) { f.stock = QStringLiteral("12345678901234567890"); }, "", "库存不能超过99999999"},
        {"a 23-digit sort", [](auto& f) { f.sort = QStringLiteral("12345678901234567890123"); }, "", "排序不能超过99999999"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the valid form, so the one change is the only
        // possible cause of a fault.
        GoodsFormFields f = ok;
        c.change(f);
        auto check = GoodsFormCheck::fault(f, c.own);
        // EXPECT lets the remaining cases run after a mismatch, and the label tells which one it
        // was.
        EXPECT_EQ(runTask(check), c.fault) << c.what;
    }
}

TEST_F(GoodsCatalogueTest, GeneratedCodes)
{
    storeGoods({{"id", "g1"}, {"name", "牛奶"}, {"skuList", {{{"id", "g1-s"}, {"barCode", "100001"}, {"salePrice", 6.0}}}}});
    storeOrphanSku("orphan", "100002");
    // A held code is drawn again; an orphan SKU's code is free.
    QStringList draws{"100001", "100002"};
    int drawn = 0;
    // The first draw, 100001, belongs to g1 and is passed over; the second, 100002, is held only
    // by the orphan and is taken. value() gives an empty string past the end of the list, so extra
    // draws would not read out of bounds.
    auto code = GoodsCodes::weighedBarCode([&] { return draws.value(drawn++); });
    EXPECT_EQ(runTask(code), "100002");
    // Both lambdas count in the same variable, so it starts again at zero. This source yields
    // nothing but a held code: after kWeighedDraws draws the generator gives up and returns an
    // empty string, which a caller has to expect.
    drawn = 0;
    auto none = GoodsCodes::weighedBarCode([&] { ++drawn; return QStringLiteral("100001"); });
    EXPECT_EQ(runTask(none), "");
    EXPECT_EQ(drawn, GoodsCodes::kWeighedDraws);
    auto random = GoodsCodes::weighedBarCode();
    EXPECT_TRUE(QRegularExpression("^[0-9]{6}$").match(runTask(random)).hasMatch());

    const QString time = GoodsCodes::timeBarCode();
    // The minute stamp takes 10 of the 13 characters, which leaves three after it. The stamp comes
    // from the test's clock, not the system's.
    EXPECT_EQ(time.size(), 13);
    EXPECT_TRUE(time.startsWith(clock().now().toString("yyMMddHHmm")));
    EXPECT_TRUE(QRegularExpression("^C[0-9]{8}$").match(GoodsCodes::spuCode()).hasMatch());
    // The search word's initials, of names with a single reading.
    EXPECT_EQ(PinyinInitials::of(QStringLiteral("全麦吐司面包")), "qmtsmb");
    EXPECT_EQ(PinyinInitials::of(QStringLiteral("雪碧 500ml")), "xb500ml");
}

TEST_F(GoodsCatalogueTest, NewGoodsFromTheFormAreStoredWithTheirRecord)
{
    GoodsCategorySqlService categories;
    ASSERT_TRUE(runTask(categories.add(category("bake", "", "烘焙"))));
    ASSERT_TRUE(runTask(categories.add(category("toast", "bake", "吐司"))));
    UnitSqlService units;
    ASSERT_TRUE(runTask(units.add(UnitInfoEntity::fromJson({{"id", "u1"}, {"name", "袋"}}))));
    clock().advance(60000);
    auto* form = Registry::instance().put(std::make_shared<AddGoodsController>());
    auto load = form->load();
    runTask(load);
    ASSERT_EQ(form->state.categoryItems.get().size(), 2u);
    // A child category is listed after its parent, marked by three dashes and an indent of 24.
    EXPECT_EQ(form->state.categoryItems.get()[1].text, "---吐司");
    EXPECT_EQ(form->state.categoryItems.get()[1].indent, 24);
    // A new unit on the spot: refused by name, else listed.
    auto sameUnit = form->addGoodsUnit({{"id", "u2"}, {"name", "袋"}, {"sort", 3}});
    EXPECT_FALSE(runTask(sameUnit));
    EXPECT_EQ(toasts().toasts.last(), "info: 单位名称重复");
    auto newUnit = form->addGoodsUnit({{"id", "u3"}, {"name", "千克"}, {"sort", 3}});
    EXPECT_TRUE(runTask(newUnit));
    EXPECT_EQ(form->state.unitItems.get().front().value, "千克");

    // The plain space in front and the ideographic one behind must both be gone from the stored
    // name. The category is chosen by its id, "toast", but stored as its path, "bake.toast".
    form->state.name.set(QStringLiteral(" 全麦吐司\u3000"));
    form->chooseCategory("toast");
    form->state.unitName.set(QStringLiteral("千克"));
    // Switching to weighed goods leaves a six-character bar code in the form. The fixed code is
    // set only after this, since the later checks need to know its value.
    auto weigh = form->setType(QStringLiteral("weight"));
    runTask(weigh);
    EXPECT_EQ(form->state.barCode.get().size(), 6);
    form->state.salePrice.set(QStringLiteral("12.5"));
    form->state.spuCode.set(QStringLiteral("C12345678"));
    form->state.barCode.set(QStringLiteral("200017"));
    // The rows and the record are stored at once; the spinner stays 2 s before the result shows.
    std::optional<bool> saved;
    // The lambda captures nothing on purpose. Its closure dies at the end of this statement while
    // the coroutine is still suspended; parameters are copied into the coroutine's frame and live
    // on. The form and the result they point to must outlast the save.
    auto saving = [](AddGoodsController* f, std::optional<bool>* out) -> QCoro::Task<void> {
        auto t = f->saveGoods();
        *out = co_await std::move(t);
    }(form, &saved);
    // Waits in real time for the row while the test's clock stands still, so the time read next is
    // still the one the save stamped on the row.
    ASSERT_TRUE(QTest::qWaitFor([] { return count("goods") == 1; }));
    const qint64 writtenAt = clock().nowMs();
    // Stops 100 ms short of the wait, where the spinner must still show and no success message may
    // be out. The next 200 ms of clock then carry the save past its end.
    clock().advance(GoodsFormController::kAddedWaitMs - 100);
    QTest::qWait(20);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(toasts().loading);
    EXPECT_FALSE(toasts().toasts.join('|').contains("更新成功"));
    ASSERT_TRUE(advanceUntil([&saved] { return saved.has_value(); }, 200, 50));
    EXPECT_TRUE(*saved);
    EXPECT_FALSE(toasts().loading);
    EXPECT_EQ(toasts().toasts.last(), "info: 更新成功");
    const std::string id = toStd(form->state.goodsInfo.id);
    const Json row = rows("SELECT name, shopId, categoryId, searchWord, status, createdAt, updatedAt, lowPrice FROM goods WHERE id=?", {id}).front();
    EXPECT_EQ(row["name"], "全麦吐司");
    EXPECT_EQ(row["shopId"], "s1001");
    EXPECT_EQ(row["categoryId"], "bake.toast");
    EXPECT_EQ(row["searchWord"], "全麦吐司|qmts|C12345678");
    EXPECT_EQ(row["createdAt"], writtenAt);
    EXPECT_EQ(row["updatedAt"], writtenAt);
    const Json sku = rows("SELECT id, barCode, salePrice, memberPrice, costPrice FROM goodsSku WHERE productId=?", {id}).front();
    EXPECT_EQ(sku["id"], id);
    EXPECT_EQ(sku["barCode"], "200017");
    EXPECT_EQ(sku["salePrice"], 12.5);
    // A member price left blank is stored as NULL, not as 0.
    EXPECT_TRUE(sku["memberPrice"].is_null());
    const auto records = syncRecords();
    // The categories and units added earlier leave no record in this list, so the single one is
    // the goods'.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["type"], "product");
    EXPECT_EQ(records[0]["route"], "add");
    // The order of keys is part of the record. A Json that sorted its keys would put "id" before
    // "skuList" and fail here.
    EXPECT_EQ(records[0]["content"].begin().key(), "skuList");
    EXPECT_EQ(records[0]["content"]["id"], id);
    // The same code again is refused, the form as typed.
    auto again = form->saveGoods();
    // The form still holds 200017, which the goods just stored now own. A second save counts as
    // new goods, so the duplicate check stops it.
    EXPECT_FALSE(runTask(again));
    EXPECT_EQ(toasts().toasts.last(), "info: 条码编号重复");
}

TEST_F(GoodsCatalogueTest, EachChangeStoresItsRowsAndItsGoldenRecord)
{
    clock().advance(60000);
    const QString shop = QStringLiteral("s1001");
    // New goods: the shop's, created and updated now.
    ASSERT_TRUE(GoodsChanges::addGoods(formGoods("n1", "200017"), shop));
    expectGolden("product_add");
    EXPECT_EQ(rows("SELECT shopId FROM goods WHERE id='n1'").front()["shopId"], "s1001");

    // An edit keeps the stored status, sets updatedAt to now and sends every SKU.
    SqlDatabase::current().connection().exec("UPDATE goods SET status=0 WHERE id='n1'");
    // formGoods carries status 1, so a 0 read back after the edit can only come from the stored
    // row. The extra second sets the edit's time apart from the creation time.
    clock().advance(1000);
    GoodsInfoEntity edit = formGoods("n1", "200017");
    edit.skuList.front().salePrice = 9.9;
    edit.lowPrice = 9.9;
    ASSERT_TRUE(GoodsChanges::editGoods(edit));
    expectGolden("product_patch");
    const Json edited = rows("SELECT status, updatedAt, createdAt FROM goods WHERE id='n1'").front();
    EXPECT_EQ(edited["status"], 0);
    EXPECT_EQ(edited["updatedAt"], clock().nowMs());
    EXPECT_EQ(rows("SELECT salePrice FROM goodsSku WHERE id='n1'").front()["salePrice"], 9.9);
    // An edit of goods that aren't stored is refused and does not create them.
    EXPECT_FALSE(GoodsChanges::editGoods(formGoods("missing", "1")));

    // Sell-out limits.
    ASSERT_TRUE(GoodsChanges::setLimit("n1", "n1", 5));
    expectGolden("product_pause_add");
    EXPECT_EQ(rows("SELECT pauseNumber FROM goodsSku WHERE id='n1'").front()["pauseNumber"], 5.0);
    EXPECT_FALSE(GoodsChanges::setLimit("nope", "n1", 5));
    ASSERT_TRUE(GoodsChanges::cancelLimit("n1", "n1"));
    expectGolden("product_pause_delete");
    EXPECT_TRUE(rows("SELECT pauseNumber FROM goodsSku WHERE id='n1'").front()["pauseNumber"].is_null());
    // No limit is stored as NULL, so 0 is a limit of its own. A 0 left behind by the cancel would
    // be counted by the IS NOT NULL query below.
    ASSERT_TRUE(GoodsChanges::setLimit("n1", "n1", 0));
    ASSERT_TRUE(GoodsChanges::cancelAllLimits());
    expectGolden("product_pause_cancelled");
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM goodsSku WHERE pauseNumber IS NOT NULL").front()["n"], 0);

    // Categories: add, rename (an update only), delete with the guard on a root with children.
    ASSERT_TRUE(GoodsChanges::addCategory(category("bake", "", "烘焙"), shop));
    expectGolden("category_add");
    ASSERT_TRUE(GoodsChanges::addCategory(category("toast", "bake", "吐司"), shop));
    GoodsCategoryInfoEntity renamed = category("toast", "bake", "切片吐司");
    // category() fills neither the shop nor the creation time. Both are set before the clock moves
    // on, so createdAt is still the moment the category was added.
    renamed.shopId = shop;
    renamed.createdAt = clock().nowMs();
    clock().advance(1000);
    ASSERT_TRUE(GoodsChanges::editCategory(renamed));
    expectGolden("category_patch");
    EXPECT_EQ(rows("SELECT name FROM goodsCategory WHERE id='toast'").front()["name"], "切片吐司");
    // "toast" still hangs under "bake" here, so the root is refused while the child can go.
    EXPECT_FALSE(GoodsChanges::deleteCategory("bake"));
    ASSERT_TRUE(GoodsChanges::deleteCategory("toast"));
    expectGolden("category_delete");
    // A category deleted meanwhile is not brought back by a rename.
    EXPECT_FALSE(GoodsChanges::editCategory(renamed));
    EXPECT_EQ(count("goodsCategory"), 1);

    ASSERT_TRUE(GoodsChanges::deleteGoods("n1"));
    expectGolden("product_delete");
    EXPECT_EQ(count("goods"), 0);
    EXPECT_EQ(count("goodsSku"), 0);
    EXPECT_FALSE(GoodsChanges::deleteGoods("n1"));
    // One record per change that succeeded: six for goods and limits up to cancelAllLimits, four
    // for categories (two adds, a rename, a delete) and one for deleting the goods. The five
    // refused calls queued nothing.
    EXPECT_EQ(syncRecords().size(), 11u);
}

TEST_F(GoodsCatalogueTest, AChangeTheDatabaseRefusesStoresAndQueuesNothing)
{
    ASSERT_TRUE(GoodsChanges::addGoods(formGoods("n1", "200017"), "s1001"));
    // The limit gives the two cancel cases a row to update; without one the trigger would have
    // nothing to fire on. These three changes must come before the triggers, which would refuse
    // them as well.
    ASSERT_TRUE(GoodsChanges::setLimit("n1", "n1", 3));
    ASSERT_TRUE(GoodsChanges::addCategory(category("bake", "", "烘焙"), "s1001"));
    const size_t before = syncRecords().size();
    // The goods table itself stays writable. A goods change can therefore write its goods row and
    // fail only at the SKU, which is the case where a partial change could remain.
    refuseWritesOf("goodsSku");
    refuseWritesOf("goodsCategory");
    struct Case {
        const char* what;
        std::function<bool()> change;
    };
    const std::vector<Case> cases{
        {"new goods", [&] { return bool(GoodsChanges::addGoods(formGoods("n2", "200024"), "s1001")); }},
        {"edit", [&] { return bool(GoodsChanges::editGoods(formGoods("n1", "200017"))); }},
        {"delete goods", [&] { return GoodsChanges::deleteGoods("n1"); }},
        {"set a limit", [&] { return GoodsChanges::setLimit("n1", "n1", 1); }},
        {"cancel a limit", [&] { return GoodsChanges::cancelLimit("n1", "n1"); }},
        {"cancel all limits", [&] { return GoodsChanges::cancelAllLimits(); }},
        {"new category", [&] { return bool(GoodsChanges::addCategory(category("drink", "", "饮品"), "s1001")); }},
        {"rename", [&] { return bool(GoodsChanges::editCategory(category("bake", "", "面点"))); }},
        {"delete category", [&] { return GoodsChanges::deleteCategory("bake"); }},
    };
    // The cases share one database with no reset between them. Since each must leave it as it was,
    // the checks after the loop cover all of them together.
    for (const Case& c : cases)
        EXPECT_FALSE(c.change()) << c.what;
    EXPECT_EQ(syncRecords().size(), before);
    // Goods n2 must not have stayed behind and n1 must not be gone, although neither write was
    // refused on the goods table itself.
    EXPECT_EQ(count("goods"), 1);
    EXPECT_EQ(rows("SELECT pauseNumber FROM goodsSku WHERE id='n1'").front()["pauseNumber"], 3.0);
    EXPECT_EQ(rows("SELECT name FROM goodsCategory WHERE id='bake'").front()["name"], "烘焙");
}

TEST_F(GoodsCatalogueTest, TheManagementTreeAndItsCategoryChanges)
{
    GoodsCategorySqlService sql;
    // The pair is taken by value because the elements of an initializer list are const and sort is
    // set on the copy. "drink" is stored first but has the higher sort, so the expected order
    // can't come from the order of insertion.
    for (auto [c, sort] : {std::pair{category("drink", "", "饮品"), 2}, {category("bake", "", "烘焙"), 1}, {category("toast", "bake", "吐司"), 1},
                           {category("lost", "nobody", "孤儿"), 1}, {category("deep", "toast", "三级"), 1}}) {
        c.sort = sort;
        ASSERT_TRUE(runTask(sql.add(c)));
    }
    auto* list = Registry::instance().put(std::make_shared<GoodsListController>());
    auto tree = list->getAllList();
    runTask(tree);
    QStringList shown;
    for (const TreeNode& root : list->state.treeNodes.get()) {
        shown << root.name;
        for (const TreeNode& child : root.children)
            shown << "-" + child.name;
    }
    // "全部" heads the list although no such category is stored. "lost" is left out because its
    // parent "nobody" doesn't exist.
    EXPECT_EQ(shown, QStringList({"全部", "烘焙", "-吐司", "饮品"}));
    EXPECT_EQ(list->deleteCategoryRefusal("bake"), GoodsListController::kDeleteChildrenFirst);
    auto refused = list->delGoodsCategoryById("bake");
    EXPECT_FALSE(runTask(refused));
    list->chooseCategory("toast");
    // The filter is the category's whole path, the form in which goods store their category, not
    // the bare id.
    EXPECT_EQ(list->categoryFilter(), "bake.toast");
    auto clash = list->editGoodsCategory(Json{{"id", "toast"}, {"pid", "bake"}, {"tree", "bake.toast"}, {"name", "饮品"}});
    // "饮品" is a root and "toast" a child of another root, so names must be unique across the whole
    // tree and not just among siblings. Keeping the category's own name, as the next edit does, is
    // no clash.
    EXPECT_FALSE(runTask(clash));
    EXPECT_EQ(toasts().toasts.last(), "info: 分类名称重复");
    auto sameName = list->editGoodsCategory(Json{{"id", "toast"}, {"pid", "bake"}, {"tree", "bake.toast"}, {"name", "吐司"}});
    EXPECT_TRUE(runTask(sameName));
    auto addClash = list->addGoodsCategory(Json{{"id", "x"}, {"name", "吐司"}});
    EXPECT_FALSE(runTask(addClash));
    auto del = list->delGoodsCategoryById("toast");
    // "deep" still names "toast" as its parent, yet the delete goes through: the refusal over
    // children that stopped "bake" does not apply to this second-level category.
    EXPECT_TRUE(runTask(del));
    // "toast" was the chosen category, so deleting it has to clear the choice, or the filter would
    // go on naming a category that is gone.
    EXPECT_TRUE(list->state.currentCategory.get().id.isEmpty());
    auto delRoot = list->delGoodsCategoryById("bake");
    EXPECT_TRUE(runTask(delRoot)); // its only child ("deep" hangs under the deleted child) is gone
    EXPECT_EQ(toasts().toasts.last(), "success: 删除成功");
}
