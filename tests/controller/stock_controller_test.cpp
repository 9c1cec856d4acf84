// The stock tab's controller against the stand-in's market shop, in virtual time, with a real
// database holding part of that shop's catalogue and the stock dialogs faked: the quantity in
// base units, the three document bodies, the query keys, the refusals and the picks.
#include "api/api_test_env.h"
#include "controller/stock/main_stock_controller.h"
#include "controller/stock/stock_documents.h"
#include "controller/stock/stock_quantity_entry.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "sql/sql_init.h"
#include "support/fake_stock_dialogs.h"
#include <QDir>
#include <QFile>

namespace {

GoodsInfoSkuList sku(Json j) { return GoodsInfoSkuList::fromJson(j); }

// A query's keys, whatever their order.
nlohmann::json keysOf(const Json& j) { return nlohmann::json::parse(j.dump()); }

// 红烧牛肉面 of the market shop: sold by the 袋 (the default unit), stocked in 箱 of 12 too.
Json noodles()
{
    return Json::parse(R"({"id":"mg20","categoryId":"mc2.mc23","unitName":"袋","name":"红烧牛肉面","spuCode":"M020","shopId":"s2001",
        "isMulUnit":1,"isStock":1,"isShowCash":1,"searchWord":"红烧牛肉面|hsnrm|M020","skuList":[
        {"id":"ms201","barCode":"2020020010009","productId":"mg20","originPrice":4.5,"salePrice":4.5,"costPrice":2.6,"stockNumber":240,
         "skuUnitName":"袋","skuUnitRatio":1,"isExtendUnit":0,"defaultUnit":1,"specSnap":"袋"},
        {"id":"ms202","barCode":"2020020020008","productId":"mg20","originPrice":48,"salePrice":48,"costPrice":31.2,"stockNumber":20,
         "skuUnitName":"箱","skuUnitRatio":12,"isExtendUnit":1,"defaultUnit":0,"specSnap":"箱"}]})");
}

// 每日坚果: shelf-life goods with two purchase batches at the stand-in (7001: 10 left, 7002: 14).
Json nuts()
{
    return Json::parse(R"({"id":"mg13","categoryId":"mc2.mc21","unitName":"盒","name":"每日坚果","spuCode":"M013","shopId":"s2001",
        "isStock":1,"isShowCash":1,"shelfSwitch":1,"shelfLife":180,"shelfWarnLine":30,"searchWord":"每日坚果|mrjg|M013","skuList":[
        {"id":"ms131","barCode":"2020013010009","productId":"mg13","originPrice":59,"salePrice":59,"costPrice":38,"stockNumber":24}]})");
}

GoodsStockBatchNumberEntity batch7001()
{
    return GoodsStockBatchNumberEntity::fromJson(Json::parse(R"({"id":7001,"skuId":"ms131","thisBatch":"B20231001","actualNumber":24.0,"stockNumber":10.0})"));
}

TEST(StockQuantity, CalcStockNumberCountsExtraUnitsByTheirRatioInExactDecimals)
{
    const Json piece = {{"id", "p"}, {"skuUnitName", "袋"}, {"isExtendUnit", 0}, {"defaultUnit", 1}};
    const Json box = {{"id", "b"}, {"skuUnitName", "箱"}, {"skuUnitRatio", 12}, {"isExtendUnit", 1}, {"defaultUnit", 0}};
    // The box as the goods' default unit: still 12 pieces each.
    const Json defaultBox = {{"id", "b"}, {"skuUnitName", "箱"}, {"skuUnitRatio", 12}, {"isExtendUnit", 1}, {"defaultUnit", 1}};
    const Json pieceNotDefault = {{"id", "p"}, {"skuUnitName", "袋"}, {"isExtendUnit", 0}, {"defaultUnit", 0}};
    const Json tenth = {{"id", "t"}, {"skuUnitRatio", 0.1}, {"isExtendUnit", 1}};
    const Json noRatio = {{"id", "n"}, {"isExtendUnit", 1}};
    struct Case {
        const char* what;
        std::vector<Json> skus;
        std::vector<QString> texts;
        const char* total;
    } cases[] = {
        {"2 boxes of 12 and 3 pieces", {box, piece}, {"2", "3"}, "27"},
        {"the box is the default unit", {defaultBox, pieceNotDefault}, {"2", "3"}, "27"},
        {"0.1 + 0.2", {piece, Json{{"id", "q"}, {"skuUnitRatio", 1}, {"isExtendUnit", 1}}}, {"0.1", "0.2"}, "0.3"},
        {"3 of a tenth", {tenth}, {"3"}, "0.3"},
        {"1.5 boxes and 0.25 pieces", {box, piece}, {"1.5", "0.25"}, "18.25"},
        {"an extra unit without ratio counts once", {noRatio}, {"4"}, "4"},
        {"empty and unreadable texts count 0", {box, piece}, {"", "abc"}, "0"},
    };
    for (const Case& c : cases) {
        std::vector<GoodsInfoSkuList> skus;
        for (const Json& j : c.skus)
            skus.push_back(sku(j));
        EXPECT_EQ(StockQuantityEntry::calcStockNumber(skus, c.texts).toString(), c.total) << c.what;
    }
}

TEST(StockQuantity, TheLineIsTheBaseSkuInBaseUnitsNamedByTheBaseSku)
{
    // The box first, as the local table may list it: the line is still the piece SKU's.
    GoodsInfoEntity g = GoodsInfoEntity::fromJson(noodles());
    g.unitName = QStringLiteral("份");
    std::swap(g.skuList[0], g.skuList[1]);
    StockQuantityEntry e(g);
    EXPECT_EQ(e.focused(), 1); // the default unit takes the keys first
    EXPECT_EQ(e.baseUnitName(), "袋");
    EXPECT_EQ(e.label(0), "请输入变动数量(箱)");
    EXPECT_EQ(e.ratioNote(0), "1箱 = 12袋");
    EXPECT_EQ(e.ratioNote(1), "");
    for (const char* k : {"3", "."})
        e.key(QString::fromLatin1(k));
    e.focus(0);
    e.key(QStringLiteral("2"));
    EXPECT_EQ(e.text(1), "3."); // "." stays until a digit follows
    EXPECT_EQ(e.subtotalText(), "变动小计：27 袋");
    const GoodsInfoEntity line = e.line();
    EXPECT_EQ(line.id, "ms201");
    ASSERT_EQ(line.skuList.size(), 1u);
    EXPECT_EQ(line.skuList[0].id, "ms201");
    EXPECT_EQ(line.stockNumber.toDouble(), 27.0);
    EXPECT_EQ(line.name, "红烧牛肉面");

    // A scanned box offers the box alone: 2 boxes are 24 base units on the base SKU handed in,
    // named by it.
    GoodsInfoEntity scanned = GoodsInfoEntity::fromJson(noodles());
    const GoodsInfoSkuList piece = scanned.skuList[0];
    scanned.skuList = {scanned.skuList[1]};
    scanned.unitName = QStringLiteral("份");
    const GoodsInfoEntity boxLine = FakeStockDialogs::typed(scanned, {{"ms202", "2"}}, piece);
    EXPECT_EQ(boxLine.id, "ms201");
    ASSERT_EQ(boxLine.skuList.size(), 1u);
    EXPECT_EQ(boxLine.skuList[0].id, "ms201");
    EXPECT_EQ(boxLine.stockNumber.toDouble(), 24.0);
    StockQuantityEntry boxEntry(scanned, piece);
    EXPECT_EQ(boxEntry.baseUnitName(), "袋");
    EXPECT_EQ(boxEntry.ratioNote(0), "1箱 = 12袋");
    // Offered with its base unit, the base handed in changes nothing; a goods with no base SKU
    // at all books the box it has.
    EXPECT_EQ(FakeStockDialogs::typed(GoodsInfoEntity::fromJson(noodles()), {{"ms202", "1"}}, scanned.skuList[0]).id, "ms201");
    const GoodsInfoEntity alone = FakeStockDialogs::typed(scanned, {{"ms202", "2"}});
    EXPECT_EQ(alone.id, "ms202");
    EXPECT_EQ(alone.stockNumber.toDouble(), 24.0);
    EXPECT_EQ(StockQuantityEntry(scanned).baseUnitName(), "份"); // the goods' unit
}

TEST(StockDocumentsTest, TheThreeBodiesAsTheBackendGetsThem)
{
    const GoodsInfoEntity noodleLine = FakeStockDialogs::typed(GoodsInfoEntity::fromJson(noodles()), {{"ms201", "3"}, {"ms202", "2"}});
    const GoodsInfoEntity nutLine = FakeStockDialogs::typed(GoodsInfoEntity::fromJson(nuts()), {{"ms131", "8"}});
    const GoodsInOutStockEntity in = StockDocuments::inOut(QStringLiteral("other"), 1700000000000, {noodleLine});
    EXPECT_EQ(in.toJson().dump(),
              R"({"type":"other","time":1700000000000,"purveyorName":null,"totalAmount":null,"paidAmount":null,"paidAt":null,"list":[)"
              R"({"originPrice":4.5,"categoryName":null,"spuCode":"M020","shopId":"s2001","id":"ms201","skuId":"ms201","productId":"mg20",)"
              R"("unitName":"袋","salePrice":4.5,"costPrice":2.6,"guidePrice":null,"barCode":"2020020010009","specSnap":"袋","skuUnitName":"袋",)"
              R"("skuUnitRatio":1.0,"name":"红烧牛肉面","isExtendUnit":0,"shelfSwitch":0,"shelfLife":null,"shelfWarnLine":null,)"
              R"("categoryId":"mc2.mc23","number":27.0,"manufactureDate":null}]})");
    EXPECT_EQ(StockDocuments::inOut(QStringLiteral("other-out"), 1, {nutLine}).toJson().dump(),
              R"({"type":"other-out","time":1,"purveyorName":null,"totalAmount":null,"paidAmount":null,"paidAt":null,"list":[)"
              R"({"originPrice":59.0,"categoryName":null,"spuCode":"M013","shopId":"s2001","id":"ms131","skuId":"ms131","productId":"mg13",)"
              R"("unitName":"盒","salePrice":59.0,"costPrice":38.0,"guidePrice":null,"barCode":"2020013010009","specSnap":null,"skuUnitName":null,)"
              R"("skuUnitRatio":null,"name":"每日坚果","isExtendUnit":0,"shelfSwitch":1,"shelfLife":180,"shelfWarnLine":30,)"
              R"("categoryId":"mc2.mc21","number":8.0,"manufactureDate":null}]})");

    // The nuts counted in their batch; the noodles against the stock fetched at the pick.
    StockDocuments::BatchMap batches;
    batches["ms131"] = batch7001();
    batches["ms201"].stockNumber = 240.0;
    Json lines = Json::array();
    for (const GoodsStocktakingEntity& l : StockDocuments::stocktaking({nutLine, noodleLine}, batches))
        lines.push_back(l.toJson());
    EXPECT_EQ(lines.dump(),
              R"([{"skuId":"ms131","name":"每日坚果","costPrice":38.0,"salePrice":59.0,"inventoryNumber":8.0,"unitName":"盒","specSnap":null,)"
              R"("skuUnitRatio":null,"skuUnitName":null,"isExtendUnit":0,"spuCode":"M013","barCode":"2020013010009","thisBatch":"B20231001",)"
              R"("shelfSwitch":1,"purchaseMapId":7001,"productId":"mg13","productName":"每日坚果","originNumber":10.0},)"
              R"({"skuId":"ms201","name":"红烧牛肉面","costPrice":2.6,"salePrice":4.5,"inventoryNumber":27.0,"unitName":"袋","specSnap":"袋",)"
              R"("skuUnitRatio":1.0,"skuUnitName":"袋","isExtendUnit":0,"spuCode":"M020","barCode":"2020020010009","thisBatch":null,)"
              R"("shelfSwitch":0,"purchaseMapId":null,"productId":"mg20","productName":"红烧牛肉面","originNumber":240.0}])");
}

class StockControllerTest : public ApiTestEnv {
protected:
    void SetUp() override
    {
        ApiTestEnv::SetUp();
        if (IsSkipped())
            return;
        SqlInit::init();
        signIn("s2001");
        GoodsSqlService goods;
        for (const Json& j : {noodles(), nuts()})
            ASSERT_GT(runTask(goods.add(GoodsInfoEntity::fromJson(j))), 0);
        GoodsCategorySqlService categories;
        for (const char* c : {R"({"id":"mc2","pid":"","tree":"mc2","name":"食品","sort":2})", R"({"id":"mc23","pid":"mc2","tree":"mc2.mc23","name":"方便食品","sort":1})",
                              R"({"id":"mc1","pid":"","tree":"mc1","name":"饮料","sort":1})"})
            ASSERT_TRUE(runTask(categories.add(GoodsCategoryInfoEntity::fromJson(Json::parse(c)))));
        dialogs = FakeStockDialogs::install();
        c = Registry::instance().put(std::make_shared<MainStockController>());
        ASSERT_TRUE(settle());
    }

    // Until nothing runs: no query, no submit, no pending search.
    bool settle(qint64 maxMs = 8000)
    {
        return advanceUntil([this] { return !c->state.isLoading.get() && !c->state.submitting.get() && !toasts().loading; }, maxMs, 50);
    }
    // A goods as the picking grid has it, its base SKU first.
    GoodsInfoEntity stored(const char* id)
    {
        GoodsSqlService goods;
        GoodsInfoEntity g = *runTask(goods.getInfoById(QString::fromLatin1(id)));
        std::stable_sort(g.skuList.begin(), g.skuList.end(), [](const auto& a, const auto& b) { return a.isExtendUnit < b.isExtendUnit; });
        return g;
    }
    double stockAt(const char* sku)
    {
        const Json goods = backend().control(QStringLiteral("GET"), QStringLiteral("data/s2001/goods"));
        for (const Json& g : goods)
            for (const Json& s : g.value("skuList", Json::array()))
                if (s.value("id", std::string()) == sku)
                    return s["stockNumber"].get<double>();
        return -1;
    }
    Json stockDocs() { return backend().control(QStringLiteral("GET"), QStringLiteral("data/s2001/stockDocs")); }
    // A body as the stand-in received it, against tests/fixtures/stock/<name>.json
    // (KV_UPDATE_FIXTURES=1 writes it).
    void expectGolden(const char* name, const Json& body)
    {
        const std::string got = body.dump(2) + "\n";
        const QString rel = QStringLiteral("stock/%1.json").arg(QLatin1String(name));
        if (qEnvironmentVariableIsSet("KV_UPDATE_FIXTURES")) {
            QFile f(QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath(QStringLiteral("tests/fixtures/") + rel));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromStdString(got));
            return;
        }
        EXPECT_EQ(got, fixture(rel).toStdString()) << name;
    }
    // A pick run to its end.
    void pick(const char* goodsId, FakeStockDialogs::Typed typed, bool stocktaking = false)
    {
        dialogs->quantities.push_back(std::move(typed));
        auto t = c->setGoodsInfo(stored(goodsId), stocktaking);
        runVirtual(t, 50);
    }
    QStringList lineIds() const
    {
        QStringList out;
        for (const GoodsInfoEntity& g : c->state.selectedGoodsList.get())
            out << g.id + "=" + QString::number(g.stockNumber.toDouble());
        return out;
    }

    FakeStockDialogs* dialogs = nullptr;
    MainStockController* c = nullptr;
};

// A scanned bar code and then a name each query by their own key alone: the backend wants every
// key to match, so the code left beside the name found nothing.
TEST_F(StockControllerTest, TheQueryKeysFollowTheLastSearchAlone)
{
    const QString path = QStringLiteral("/netty/product/product-sku/page/*");
    EXPECT_TRUE(calls(path).empty()); // nothing asked before the tab is shown
    c->tabChosen();
    ASSERT_TRUE(advanceUntil([&] { return calls(path).size() == 1 && !c->state.isLoading.get(); }, 5000, 20));
    c->tabChosen();
    EXPECT_TRUE(settle());
    EXPECT_EQ(calls(path).size(), 1u); // once, then as the cashier asks
    EXPECT_EQ(keysOf(lastCall(path)["query"]), keysOf(Json{{"isStock", "1"}, {"isExtendUnit", "0"}}));
    struct Step {
        const char* text;
        Json keys; // besides isStock and isExtendUnit
        int rows;
    } steps[] = {
        {"2020020010009", {{"barcode", "2020020010009"}}, 1},
        {"牛肉", {{"searchWord", "牛肉"}}, 2}, // 红烧牛肉面 and 五香牛肉干
        {"\u3000 202002001000 ", {{"barcode", "202002001000"}}, 0}, // 12 digits, ideographic space left out
        {"20200200100", {{"searchWord", "20200200100"}}, 1}, // 11 digits: a word of its bar code
        {"", Json::object(), -1},
    };
    for (const Step& s : steps) {
        const int before = int(calls(path).size());
        c->querySearchText = QString::fromUtf8(s.text);
        c->marketSearchGoods();
        clock().advance(499);
        QCoreApplication::processEvents();
        EXPECT_EQ(int(calls(path).size()), before) << s.text << ": not before 500 ms";
        clock().advance(1);
        ASSERT_TRUE(advanceUntil([&] { return int(calls(path).size()) > before && !c->state.isLoading.get(); }, 5000, 20)) << s.text;
        Json want = s.keys;
        want["isStock"] = "1";
        want["isExtendUnit"] = "0";
        EXPECT_EQ(keysOf(lastCall(path)["query"]), keysOf(want)) << s.text;
        if (s.rows >= 0)
            EXPECT_EQ(int(c->state.stockSkuList.get().size()), s.rows) << s.text;
    }
    EXPECT_GT(c->state.stockSkuList.get().size(), 2u); // every stock SKU again
}

// A slow first page answers after the next one: what shows is the later search's.
TEST_F(StockControllerTest, ALateQueryReplyIsDropped)
{
    fault({{"path", "/netty/product/product-sku/page/*"}, {"delayMs", 600}, {"times", 1}, {"status", 200},
           {"body", {{"code", 200}, {"message", "success"}, {"data", {{"list", Json::array({{{"skuId", "stale"}, {"name", "过期"}}})}, {"pages", 9}}}}}});
    auto slow = c->getGoodsStockList(1);
    c->querySearchText = QStringLiteral("每日坚果");
    c->marketSearchGoods();
    runVirtual(slow, 50);
    ASSERT_TRUE(settle());
    ASSERT_EQ(c->state.stockSkuList.get().size(), 1u);
    EXPECT_EQ(c->state.stockSkuList.get()[0].skuId, "ms131");
    EXPECT_EQ(c->state.pages.get(), 1);
}

TEST_F(StockControllerTest, StockInOfBoxesAndPiecesPostsOneLineInBaseUnits)
{
    pick("mg20", {{"ms201", "3"}, {"ms202", "2"}});
    EXPECT_EQ(dialogs->calls, QStringList{"goodsStockOutInDialog ms201 ms202"});
    EXPECT_EQ(lineIds(), QStringList{"ms201=27"});
    EXPECT_TRUE(runVirtual(c->goodsBatchInStock(), 50));
    EXPECT_TRUE(toasts().toasts.contains("success: 入库成功，详情请查看后台")) << toasts().toasts.join('|').toStdString();
    EXPECT_TRUE(c->state.selectedGoodsList.get().empty());
    EXPECT_EQ(stockAt("ms201"), 267.0);
    const Json docs = stockDocs();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]["type"], "other");
    EXPECT_EQ(docs[0]["doc"]["list"].size(), 1u);
    EXPECT_EQ(docs[0]["doc"]["list"][0]["number"], 27.0);
    EXPECT_EQ(docs[0]["doc"]["list"][0]["skuId"], "ms201");

    pick("mg20", {{"ms202", "1.5"}});
    EXPECT_TRUE(runVirtual(c->goodsBatchOutStock(), 50));
    EXPECT_EQ(stockAt("ms201"), 249.0);
    EXPECT_EQ(stockDocs()[1]["type"], "other-out");
}

// The three documents as the stand-in receives them, whole: every key of the document and of
// each line, the null ones too.
TEST_F(StockControllerTest, TheThreeDocumentsReachTheBackendWhole)
{
    const struct {
        const char* name;
        MainStockController::Tab tab;
        const char* path;
    } docs[] = {
        {"stock_in", MainStockController::stockInTab, "/netty/product-stock-detail/batch-in/other"},
        {"stock_out", MainStockController::stockOutTab, "/netty/product-stock-detail/batch-out/other-out"},
        {"stocktaking", MainStockController::stocktakingTab, "/netty/product-inventory/batch"},
    };
    for (const auto& d : docs) {
        SCOPED_TRACE(d.name);
        const bool counting = d.tab == MainStockController::stocktakingTab;
        ASSERT_TRUE(runVirtual(c->chooseTab(d.tab), 50));
        if (counting)
            dialogs->batch.push_back(batch7001());
        pick("mg13", {{"ms131", "3"}}, counting);
        pick("mg20", {{"ms201", "3"}, {"ms202", "2"}});
        ASSERT_EQ(c->state.selectedGoodsList.get().size(), 2u);
        clock().setNow(1767229200000);
        auto submit = d.tab == MainStockController::stockInTab    ? c->goodsBatchInStock()
                      : d.tab == MainStockController::stockOutTab ? c->goodsBatchOutStock()
                                                                  : c->goodsStocktaking();
        ASSERT_TRUE(runVirtual(submit, 50));
        expectGolden(d.name, lastCall(QString::fromLatin1(d.path))["body"]);
    }
}

// A box's bar code, scanned or found by the drop-down, books its pieces on the goods' base SKU:
// the dialog offers the box alone, the line and the document are the piece SKU's, and
// stocktaking compares the count with the piece SKU's stock.
TEST_F(StockControllerTest, AScannedBoxBooksItsPiecesOnTheBaseSku)
{
    const double boxesBefore = stockAt("ms202");
    ASSERT_TRUE(runVirtual(c->chooseTab(MainStockController::stockInTab), 50));
    dialogs->quantities.push_back(FakeStockDialogs::Typed{{"ms202", "2"}});
    c->keyboardSearchGoods(QStringLiteral("2020020020008"));
    ASSERT_TRUE(advanceUntil([&] { return !c->state.selectedGoodsList.get().empty(); }, 5000, 20));
    EXPECT_EQ(dialogs->calls, QStringList{"goodsStockOutInDialog ms202 base ms201"});
    EXPECT_EQ(lineIds(), QStringList{"ms201=24"});
    EXPECT_TRUE(runVirtual(c->goodsBatchInStock(), 50));
    const Json in = stockDocs()[0]["doc"]["list"][0];
    EXPECT_EQ(in["skuId"], "ms201");
    EXPECT_EQ(in["id"], "ms201");
    EXPECT_EQ(in["barCode"], "2020020010009");
    EXPECT_EQ(in["skuUnitName"], "袋");
    EXPECT_EQ(in["isExtendUnit"], 0);
    EXPECT_EQ(in["number"], 24.0);
    EXPECT_EQ(stockAt("ms201"), 264.0);
    EXPECT_EQ(stockAt("ms202"), boxesBefore);

    ASSERT_TRUE(runVirtual(c->chooseTab(MainStockController::stocktakingTab), 50));
    c->localMarketSearchGoods(QStringLiteral("2020020020008"));
    clock().advance(500);
    ASSERT_TRUE(advanceUntil([&] { return c->state.searchGoodsList.get().size() == 1; }, 3000, 20));
    const GoodsInfoEntity found = c->state.searchGoodsList.get()[0];
    dialogs->calls.clear();
    dialogs->quantities.push_back(FakeStockDialogs::Typed{{"ms202", "21"}});
    runVirtual(c->setGoodsInfo(found, false), 50);
    EXPECT_EQ(dialogs->calls, QStringList{"goodsStockOutInDialog ms202 base ms201"});
    EXPECT_EQ(lineIds(), QStringList{"ms201=252"});
    EXPECT_TRUE(runVirtual(c->goodsStocktaking(), 50));
    const Json counted = stockDocs()[1]["doc"]["list"][0];
    EXPECT_EQ(counted["skuId"], "ms201");
    EXPECT_EQ(counted["originNumber"], 264.0);
    EXPECT_EQ(counted["inventoryNumber"], 252.0);
    EXPECT_EQ(stockAt("ms201"), 252.0);
}

// Stocktaking keys what each pick stored by the line's base SKU: a batch of shelf-life goods, or
// the base SKU's stock (the box listed first gave no originNumber before).
TEST_F(StockControllerTest, StocktakingSendsTheBatchOrTheFetchedStockOfTheLinesSku)
{
    dialogs->batch.push_back(batch7001());
    pick("mg13", {{"ms131", "8"}}, true);
    GoodsInfoEntity boxFirst = stored("mg20");
    std::sort(boxFirst.skuList.begin(), boxFirst.skuList.end(), [](auto& a, auto& b) { return a.isExtendUnit > b.isExtendUnit; });
    dialogs->quantities.push_back(FakeStockDialogs::Typed{{"ms201", "250"}});
    runVirtual(c->setGoodsInfo(boxFirst, true), 50);
    EXPECT_EQ(dialogs->calls, (QStringList{"goodsStockDistributionDialog ms131 selectable", "goodsStockOutInDialog ms131", "goodsStockOutInDialog ms202 ms201"}));
    EXPECT_EQ(lineIds(), (QStringList{"ms131=8", "ms201=250"}));
    EXPECT_TRUE(runVirtual(c->goodsStocktaking(), 50));
    const Json sent = stockDocs()[0]["doc"]["list"];
    EXPECT_EQ(sent[0]["purchaseMapId"], 7001);
    EXPECT_EQ(sent[0]["thisBatch"], "B20231001");
    EXPECT_EQ(sent[0]["originNumber"], 10.0);
    EXPECT_EQ(sent[1]["purchaseMapId"], nullptr);
    EXPECT_EQ(sent[1]["originNumber"], 240.0);
    EXPECT_EQ(stockAt("ms131"), 22.0);
    EXPECT_EQ(stockAt("ms201"), 250.0);
    EXPECT_TRUE(c->skuBatchMap().empty());
    EXPECT_TRUE(toasts().toasts.contains("success: 盘点成功，详情请查看后台"));

    // A count of 0 is a count.
    pick("mg13", {{"ms131", "0"}});
    EXPECT_TRUE(runVirtual(c->goodsStocktaking(), 50));
    EXPECT_EQ(stockAt("ms131"), 0.0);
}

// Nothing goes out that the backend could not book, and a second tap while a document is on its
// way posts nothing.
TEST_F(StockControllerTest, RefusedDocumentsPostNothing)
{
    const QString in = QStringLiteral("/netty/product-stock-detail/batch-in/*");
    EXPECT_FALSE(runVirtual(c->goodsBatchInStock(), 50));
    EXPECT_FALSE(runVirtual(c->goodsStocktaking(), 50));
    EXPECT_TRUE(toasts().toasts.contains("info: 请先选择商品"));
    pick("mg20", {{"ms201", "0"}});
    EXPECT_EQ(lineIds(), QStringList{"ms201=0"});
    EXPECT_FALSE(runVirtual(c->goodsBatchOutStock(), 50));
    EXPECT_TRUE(toasts().toasts.contains("info: 红烧牛肉面 的数量须大于0"));
    EXPECT_TRUE(calls(in).empty());
    EXPECT_TRUE(calls(QStringLiteral("/netty/product-stock-detail/batch-out/*")).empty());
    EXPECT_TRUE(calls(QStringLiteral("/netty/product-inventory/batch")).empty());

    c->setLineNumber(QStringLiteral("ms201"), 5);
    fault({{"path", in.toStdString()}, {"delayMs", 800}, {"times", 1}});
    auto first = c->goodsBatchInStock();
    QCoreApplication::processEvents();
    EXPECT_TRUE(c->state.submitting.get());
    EXPECT_FALSE(runVirtual(c->goodsBatchInStock(), 50)); // while the first waits
    EXPECT_TRUE(c->state.submitting.get());
    EXPECT_TRUE(runVirtual(first, 50));
    EXPECT_EQ(calls(in).size(), 1u);
    EXPECT_EQ(stockAt("ms201"), 245.0);
    EXPECT_FALSE(c->state.submitting.get());

    // A backend refusal keeps the lines for another try.
    pick("mg13", {{"ms131", "2"}});
    fault({{"path", in.toStdString()}, {"code", 500}, {"message", "库存服务不可用"}, {"times", 1}});
    EXPECT_FALSE(runVirtual(c->goodsBatchInStock(), 50));
    EXPECT_EQ(lineIds(), QStringList{"ms131=2"});
}

TEST_F(StockControllerTest, APickWhoseDocumentWentAwayOrWhoseSkuIsListedAddsNoLine)
{
    dialogs->hold = Completer<void>();
    dialogs->quantities.push_back(FakeStockDialogs::Typed{{"ms131", "4"}});
    auto t = c->setGoodsInfo(stored("mg13"));
    ASSERT_TRUE(advanceUntil([&] { return dialogs->calls.size() == 1; }, 5000, 20));
    ASSERT_TRUE(runVirtual(c->chooseTab(MainStockController::stockOutTab), 50)); // no lines: no question
    dialogs->hold->complete();
    runVirtual(t, 50);
    EXPECT_TRUE(c->state.selectedGoodsList.get().empty());
    EXPECT_EQ(c->state.tabIndex.get(), int(MainStockController::stockOutTab));
    dialogs->hold.reset();

    // The same SKU again: refused before its dialogs, and its stored batch stays the line's.
    dialogs->batch.push_back(batch7001());
    pick("mg13", {{"ms131", "6"}}, true);
    dialogs->calls.clear();
    GoodsStockBatchNumberEntity other = batch7001();
    other.id = 7002;
    dialogs->batch.push_back(other);
    pick("mg13", {{"ms131", "9"}}, true);
    EXPECT_TRUE(dialogs->calls.isEmpty());
    EXPECT_TRUE(toasts().toasts.contains("info: 商品已存在"));
    EXPECT_EQ(lineIds(), QStringList{"ms131=6"});
    EXPECT_EQ(c->skuBatchMap().at("ms131").id, 7001);

    // With lines a tab asks first; no keeps tab, lines and batches, yes empties them.
    dialogs->confirms = {false, true};
    EXPECT_FALSE(runVirtual(c->chooseTab(MainStockController::queryTab), 50));
    EXPECT_EQ(c->state.tabIndex.get(), int(MainStockController::stockOutTab));
    EXPECT_EQ(lineIds(), QStringList{"ms131=6"});
    EXPECT_EQ(c->skuBatchMap().size(), 1u);
    EXPECT_TRUE(runVirtual(c->chooseTab(MainStockController::stockInTab), 50));
    EXPECT_TRUE(c->state.selectedGoodsList.get().empty());
    EXPECT_TRUE(c->skuBatchMap().empty());
    EXPECT_TRUE(dialogs->calls.last().startsWith("confirmDialog 商品不是空的，确认切换吗？确认会清空已选商品！"));
}

// The stock of the SKU cannot be read: "库存查询失败" and no quantity asked.
TEST_F(StockControllerTest, APickWithoutTheBackendsStockEnds)
{
    fault({{"path", "/netty/product/product-info/get-stock/*"}, {"drop", true}, {"times", 0}});
    pick("mg20", {{"ms201", "1"}});
    EXPECT_TRUE(dialogs->calls.isEmpty());
    EXPECT_TRUE(toasts().toasts.contains("info: 库存查询失败"));
    EXPECT_TRUE(c->state.selectedGoodsList.get().empty());
}

// The drop-down: a name replaces it, a bar code adds its goods, and an answer that comes after
// the drop-down was emptied shows nothing.
TEST_F(StockControllerTest, TheLocalSearchFillsTheDropDown)
{
    auto names = [this] {
        QStringList out;
        for (const GoodsInfoEntity& g : c->state.searchGoodsList.get())
            out << g.name;
        return out;
    };
    c->localMarketSearchGoods(QStringLiteral("牛肉"));
    clock().advance(500);
    ASSERT_TRUE(advanceUntil([&] { return !names().isEmpty(); }, 3000, 20));
    EXPECT_EQ(names(), QStringList{"红烧牛肉面"});
    c->localMarketSearchGoods(QStringLiteral("2020013010009"));
    clock().advance(500);
    ASSERT_TRUE(advanceUntil([&] { return names().size() == 2; }, 3000, 20));
    EXPECT_EQ(names(), (QStringList{"红烧牛肉面", "每日坚果"}));
    c->localMarketSearchGoods(QStringLiteral("坚果"));
    c->clearSearch();
    clock().advance(600);
    advanceUntil([] { return false; }, 300, 50);
    EXPECT_TRUE(names().isEmpty());
}

} // namespace
