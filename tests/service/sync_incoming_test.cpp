// Pushed changes applied by the sync engine: master data into its tables, shop settings into the
// preferences and the screens that hold them, pushed orders, sub-orders, recharges and the
// records of the shop's other tills.
#include "service/sync_fakes.h"
#include "service/sync_test_env.h"
#include "utils/preference_utils.h"

namespace {
const qint64 t0 = 1767225600000;
} // namespace

class SyncIncomingTest : public SyncTestEnv {
protected:
    static SyncDataInfoEntity incoming(const QString& id, const QString& type, const QString& route, const Json& content)
    {
        SyncDataInfoEntity r = outgoing(id, type, route, content, t0);
        r.isUp = 0;
        r.syncType = QStringLiteral("sync");
        return r;
    }
    // Hands the records to the engine one after the other and lets its queue run them all.
    void apply(SyncDataService& engine, const std::vector<SyncDataInfoEntity>& records)
    {
        for (const auto& r : records)
            engine.addSyncDataInfo(r);
        advanceWithNetwork(qint64(records.size() + 2) * 1000);
    }
    void apply(SyncDataService& engine, const SyncDataInfoEntity& r) { apply(engine, std::vector<SyncDataInfoEntity>{r}); }
    Json column(const QString& table, const QString& column, const QString& id)
    {
        const auto r = rows(QStringLiteral("SELECT \"%1\" AS v FROM \"%2\" WHERE id = ?").arg(column, table), {toStd(id)});
        return r.empty() ? Json("<absent>") : r.front()["v"];
    }
    int seq = 0;
    QString nextId() { return QStringLiteral("in-%1").arg(++seq); }
};

// One case per kind of table data: an add lands, a patch changes it, a patch of a row the till
// lacks stores it (the backend's copy wins over a dropped change), a delete removes it; the screen
// that shows the kind is told to reload.
TEST_F(SyncIncomingTest, MasterDataLandsInItsTable)
{
    struct Case {
        const char* type;
        const char* table;
        const char* column;
        const char* refresh; // the reload the cashier or table screen gets, or ""
        Json required = Json::object(); // the columns the table cannot do without
    };
    const Case cases[] = {
        {"category", "goodsCategory", "name", "getCategoryAllList",
         {{"pid", "0"}, {"tree", "0"}, {"shopId", "s1001"}, {"style", "text"}, {"sort", 1}, {"isShow", 1}, {"isShowMall", 1}}},
        {"unit", "unit", "name", "", {{"type", "common"}}},
        {"payType", "payType", "payName", "", {{"shopId", "s1001"}, {"payType", "cash"}, {"isSystem", 1}, {"isShowShortcut", 1}, {"isRefundable", 1}, {"isOpenCashDrawer", 1}, {"isDisplay", 1}, {"isIdeal", 0}, {"sort", 1}}},
        {"table", "tables", "name", "getAllList"},
        {"reckonRules", "tableReckonRules", "title", "getTableReckonRules", {{"type", "hour"}, {"shopId", "s1001"}}},
        {"tableSubscribe", "tableSubscribe", "tableName", "getAllList",
         {{"shopId", "s1001"}, {"tableId", "rt01"}, {"theDay", "2026-01-01"}, {"accurateTime", t0}, {"persons", 4}, {"name", "王"},
          {"telephone", "13900000001"}, {"status", "effectuate"}, {"prePayAmount", 0.0}, {"payType", "cash"}, {"updatedAt", t0}, {"createdAt", t0}}},
        {"productRecipe", "goodsAugment", "name", "getGoodsAugment", {{"number", 1}}},
        {"shopGuide", "saleClerk", "name", "", {{"shopId", "s1001"}, {"merchantId", "m8001"}, {"status", 1}, {"isSale", 1}, {"saleType", 1}, {"isService", 0}, {"serviceType", 0}, {"createdAt", t0}, {"updatedAt", t0}}},
        {"salesPromotion", "salePromotion", "title", "getSalePromotion", {{"merchantId", "m8001"}, {"discountType", "productDiscount"}, {"createdAt", t0}, {"updatedAt", t0}}},
        {"memberLevel", "memberLevel", "name", "getMemberLevelConfig", {{"amountLine", 0.0}, {"shopId", "s1001"}, {"discountType", "member"}}},
        {"area", "area", "name", "getAreaAllList", {{"shopId", "s1001"}, {"sort", 1}}},
        {"device", "printerDevice", "name", "",
         {{"shopId", "s1001"}, {"address", "127.0.0.1"}, {"port", 9100}, {"type", "printer"}, {"subType", "cash"}, {"connectionType", "network"}, {"status", 1}}},
        {"productShowEvent", "goodsTimeSpanShow", "title", "getGoodsTimeSpanAllList",
         {{"shopId", "s1001"}, {"relationType", "product"}, {"status", 1}, {"updatedAt", t0}, {"createdAt", t0}}},
        {"memberChargeConfig", "memberCharge", "name", "", {{"shopId", "s1001"}, {"originAmount", 100.0}, {"amount", 110.0}}},
        {"memberCardConfig", "memberCardConfig", "name", "",
         {{"amount", 300.0}, {"number", 10}, {"type", "times"}, {"shopId", "s1001"}, {"effectType", "forever"}, {"status", 1}, {"updatedAt", t0}, {"createdAt", t0}}},
    };
    SyncDataService& engine = startEngine();
    auto& cashier = putFake<CashierSyncHooks, FakeCashier>();
    auto& tables = putFake<TableSyncHooks, FakeTables>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        cashier.calls.clear();
        tables.calls.clear();
        const QString type = QString::fromLatin1(c.type), table = QString::fromLatin1(c.table), col = QString::fromLatin1(c.column);
        const QString id = type + QStringLiteral("-1"), lacking = type + QStringLiteral("-2");
        auto content = [&](const QString& rowId, const char* value) {
            Json m = c.required;
            m["id"] = toStd(rowId);
            m[c.column] = value;
            return m;
        };
        apply(engine, {incoming(nextId(), type, QStringLiteral("add"), content(id, "甲")),
                       incoming(nextId(), type, QStringLiteral("patch"), content(id, "乙")),
                       incoming(nextId(), type, QStringLiteral("patch"), content(lacking, "丙"))});
        EXPECT_EQ(column(table, col, id), "乙");
        EXPECT_EQ(column(table, col, lacking), "丙");
        apply(engine, incoming(nextId(), type, QStringLiteral("delete"), Json{{"id", toStd(id)}}));
        EXPECT_EQ(column(table, col, id), "<absent>");
        if (*c.refresh) {
            const QStringList got = tables.calls + cashier.calls;
            EXPECT_EQ(got.count(QString::fromLatin1(c.refresh)), 4) << got.join(QLatin1Char(',')).toStdString();
        }
    }
    // Applied records leave the queue's table.
    advanceWithNetwork(2000);
    EXPECT_EQ(count(QStringLiteral("syncData")), 0);
}

// Goods: a patch with fewer SKUs leaves no stale SKU row; stock moves one SKU; a promotion on
// goods marks them, its delete leaves the mark; the goods list on screen follows.
TEST_F(SyncIncomingTest, GoodsSkusStockAndPromotionMarks)
{
    SyncDataService& engine = startEngine();
    auto& cashier = putFake<CashierSyncHooks, FakeCashier>();
    auto goods = [](const std::vector<const char*>& skus) {
        Json g{{"id", "g1"}, {"shopId", "s1001"}, {"name", "酸菜鱼"}, {"categoryId", "c1"}, {"coverImg", ""}, {"searchWord", "scy"}, {"tips", Json::array()}, {"typeEnum", "normal"}, {"skuList", Json::array()}};
        for (const char* s : skus)
            g["skuList"].push_back(Json{{"id", s}, {"productId", "g1"}, {"barCode", std::string("200000") + s}, {"salePrice", 38.0}, {"isExtendUnit", 0}, {"defaultUnit", 1}, {"stockNumber", 5.0}});
        return g;
    };
    apply(engine, {incoming(nextId(), QStringLiteral("product"), QStringLiteral("add"), goods({"k1", "k2"})),
                   incoming(nextId(), QStringLiteral("product"), QStringLiteral("patch"), goods({"k1"})),
                   incoming(nextId(), QStringLiteral("stock"), QStringLiteral("patch"),
                            Json{{"skuId", "k1"}, {"productId", "g1"}, {"stockNumber", 2.5}})});
    EXPECT_EQ(count(QStringLiteral("goodsSku"), QStringLiteral("productId = 'g1'")), 1);
    EXPECT_EQ(column(QStringLiteral("goodsSku"), QStringLiteral("stockNumber"), QStringLiteral("k1")).dump(), "2.5");
    EXPECT_EQ(cashier.calls, (QStringList{"refreshGoodsInfo g1", "refreshGoodsInfo g1", "refreshGoodsInfo g1"}));

    const Json promotion{{"id", "p1"}, {"title", "特价"}, {"merchantId", "m8001"}, {"createdAt", t0}, {"updatedAt", t0}, {"discountType", "productDiscount"}, {"relationList", {"g1", "g-none"}}};
    apply(engine, incoming(nextId(), QStringLiteral("salesPromotion"), QStringLiteral("add"), promotion));
    EXPECT_EQ(column(QStringLiteral("goods"), QStringLiteral("strategyId"), QStringLiteral("g1")), "p1");
    apply(engine, incoming(nextId(), QStringLiteral("salesPromotion"), QStringLiteral("delete"), Json{{"id", "p1"}}));
    EXPECT_EQ(column(QStringLiteral("goods"), QStringLiteral("strategyId"), QStringLiteral("g1")), "p1");

    cashier.calls.clear();
    apply(engine, incoming(nextId(), QStringLiteral("product"), QStringLiteral("delete"), Json{{"id", "g1"}}));
    EXPECT_EQ(count(QStringLiteral("goods")), 0);
    EXPECT_EQ(count(QStringLiteral("goodsSku")), 0);
    EXPECT_EQ(cashier.calls, QStringList{"delGoodsByList g1"});
}

// A label template's components arrive as JSON text inside the record and are stored as a list.
TEST_F(SyncIncomingTest, LabelTemplateComponentsAreDecoded)
{
    SyncDataService& engine = startEngine();
    const Json components = Json::array({Json{{"type", "text"}, {"x", 10}, {"y", 20}}});
    const Json tpl{{"id", "lt1"}, {"name", "杯贴"}, {"shopId", "s1001"}, {"width", 40}, {"height", 30}, {"interValue", 2},
                   {"content", components.dump()}, {"createdAt", t0}, {"updatedAt", t0}};
    apply(engine, incoming(nextId(), QStringLiteral("labelTemplateConfig"), QStringLiteral("add"), tpl));
    const auto stored = rows(QStringLiteral("SELECT content FROM labelPrintTemplate WHERE id = 'lt1'"));
    ASSERT_EQ(stored.size(), 1u);
    const Json list = Json::parse(stored[0]["content"].get<std::string>());
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["type"], "text");
    EXPECT_EQ(list[0]["x"], 10);
}

// Shop-wide settings go to their preference and to the screens that hold a copy.
TEST_F(SyncIncomingTest, SettingsGoToPreferencesAndScreens)
{
    SyncDataService& engine = startEngine();
    auto& cashier = putFake<CashierSyncHooks, FakeCashier>();
    auto& printer = putFake<PrintSyncHooks, FakePrinter>();
    auto& prefs = PreferenceUtils::instance();
    prefs.saveInteger(PreferencesKey::orderSerial, 57);
    prefs.saveMap(PreferencesKey::terminal, Json{{"id", "t1"}, {"name", "收银台"}}); // as its binding stored it
    apply(engine, {
        incoming(nextId(), QStringLiteral("shop"), QStringLiteral("patch"), Json{{"id", "s1001"}, {"shopName", "青禾小馆"}}),
        incoming(nextId(), QStringLiteral("currency"), QStringLiteral("patch"), Json{{"decimalsDigits", 1}, {"voiceNotification", 1}}),
        incoming(nextId(), QStringLiteral("receiptSales"), QStringLiteral("patch"), Json{{"logo", "http://x/l.png"}}),
        incoming(nextId(), QStringLiteral("shopQueueRules"), QStringLiteral("patch"), Json{{"prefix", "A"}, {"startNo", 0}}),
        incoming(nextId(), QStringLiteral("terminal"), QStringLiteral("patch"), Json{{"id", "t1"}, {"name", "前台"}, {"isAccept", 0}}),
        incoming(nextId(), QStringLiteral("terminal"), QStringLiteral("add"), Json{{"id", "t2"}, {"name", "后厨"}}),
        incoming(nextId(), QStringLiteral("shopSpread"), QStringLiteral("patch"), Json{{"screenConfig", {{"adList", Json::array()}, {"second", 5}}}}),
        incoming(nextId(), QStringLiteral("shopScoreConfig"), QStringLiteral("patch"), Json{{"isOpen", 1}}),
    });
    EXPECT_EQ(prefs.getMap(PreferencesKey::storeInfo).value_or(Json())["shopName"], "青禾小馆");
    ASSERT_TRUE(cashier.shop);
    EXPECT_EQ(cashier.shop->shopName, QStringLiteral("青禾小馆"));
    EXPECT_EQ(cashier.config.decimalsDigits, 1);
    ASSERT_TRUE(printer.config);
    EXPECT_EQ(printer.config->logo, QStringLiteral("http://x/l.png"));
    EXPECT_EQ(prefs.getInteger(PreferencesKey::orderSerial), 0); // "startNo" 0: the counter starts again
    EXPECT_EQ(prefs.getMap(PreferencesKey::shopQueueRulesConfig).value_or(Json())["prefix"], "A");
    ASSERT_TRUE(engine.terminalInfoEntity);
    EXPECT_EQ(engine.terminalInfoEntity->name, QStringLiteral("前台")); // "add" changes nothing
    EXPECT_EQ(cashier.terminal->isAccept, 0);
    EXPECT_TRUE(cashier.calls.contains(QStringLiteral(R"(adEvent {"adList":[],"second":5})"))) << cashier.calls.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(cashier.calls.contains(QStringLiteral("setShopScoreConfig")));
}

// The backend removed this till: the cashier is told how many of its changes are still unsent,
// then the till signs out.
TEST_F(SyncIncomingTest, TerminalDeleteWarnsOfUnsentRecordsAndSignsOut)
{
    PreferenceUtils::instance().saveMap(PreferencesKey::terminal, Json{{"id", "t1"}, {"name", "收银台"}}); // as its binding stored it
    SyncDataService& engine = startEngine();
    auto& cashier = putFake<CashierSyncHooks, FakeCashier>();
    // Set aside (a type that is never uploaded): no wait would send it, so it is not counted.
    engine.addSyncDataInfo(outgoing(QStringLiteral("odd-1"), QStringLiteral("shop"), QStringLiteral("add"), Json::object(), t0 - 1));
    engine.addSyncDataInfo(outgoing(QStringLiteral("sale-1"), QStringLiteral("orderEvent"), QStringLiteral("closed"), Json{{"id", "o1"}}, t0));
    ASSERT_TRUE(advanceUntil([&] { return engine.currentUploadId() == QLatin1String("sale-1"); }, 3000));
    runTask(engine.delSyncDataInfoById(QStringLiteral("sale-1"))); // acknowledged: not counted
    engine.addSyncDataInfo(outgoing(QStringLiteral("sale-2"), QStringLiteral("orderEvent"), QStringLiteral("closed"), Json{{"id", "o2"}}, t0));
    engine.addSyncDataInfo(incoming(nextId(), QStringLiteral("terminal"), QStringLiteral("delete"), Json{{"id", "t1"}}));
    advanceWithNetwork(3000);
    EXPECT_TRUE(cashier.calls.contains(QStringLiteral("logout")));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 本终端已被删除，1条数据尚未上传"))) << toasts().toasts.join(QLatin1Char('|')).toStdString();
}

// What cannot be applied stays stored and does not stop the queue: content that is not a map, a
// delete without an id, a type no handler knows, a pushed payment result. A record whose handler
// fails is tried three times, then set aside with its reason logged once; one that cannot be
// right (the delete without an id) is set aside as it arrives; no later start tries either again.
TEST_F(SyncIncomingTest, UnappliedRecordsStayStored)
{
    SyncDataService& engine = startEngine();
    auto bad = incoming(QStringLiteral("bad-1"), QStringLiteral("unit"), QStringLiteral("add"), Json::object());
    bad.content = QStringLiteral("[1,2");
    apply(engine, {bad, incoming(QStringLiteral("bad-2"), QStringLiteral("unit"), QStringLiteral("delete"), Json{{"name", "x"}}),
                   incoming(QStringLiteral("odd-1"), QStringLiteral("somethingNew"), QStringLiteral("add"), Json::object()),
                   incoming(QStringLiteral("pay-1"), QStringLiteral("payEvent"), QStringLiteral("add"), Json::object()),
                   incoming(QStringLiteral("ok-1"), QStringLiteral("unit"), QStringLiteral("add"), Json{{"id", "u1"}, {"name", "份"}, {"type", "common"}})});
    advanceWithNetwork(2000);
    EXPECT_EQ(column(QStringLiteral("unit"), QStringLiteral("name"), QStringLiteral("u1")), "份");
    QStringList left;
    for (const Json& r : rows(QStringLiteral("SELECT id FROM syncData ORDER BY id")))
        left << toQ(r["id"].get<std::string>());
    EXPECT_EQ(left, (QStringList{"bad-1", "bad-2", "odd-1"}));

    advanceWithNetwork(3 * SyncDataService::applyRetryMs);
    EXPECT_EQ(engine.remainingCount.get(), 0);
    const QString log = logText();
    EXPECT_EQ(log.count(QStringLiteral("unit bad-1 set aside after 3 attempts")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("unit bad-1 could not be applied")), 2);
    EXPECT_EQ(log.count(QStringLiteral("unit bad-2 refused and set aside (route \"delete\"): \"id\" is missing")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("unit bad-2 could not be applied")), 0);
    for (const char* id : {"bad-1", "bad-2"})
        EXPECT_EQ(column(QStringLiteral("syncData"), QStringLiteral("syncType"), id), "setAside") << id;
    EXPECT_EQ(column(QStringLiteral("syncData"), QStringLiteral("syncType"), QStringLiteral("odd-1")), "sync");

    Registry::instance().remove<SyncDataService>();
    SyncDataService& next = startEngine();
    runTask(next.initData());
    advanceWithNetwork(5000);
    EXPECT_EQ(logText().count(QStringLiteral("could not be applied")), 2);
    EXPECT_TRUE(logText().contains(QStringLiteral("2 set aside"))) << logText().toStdString();
}

// Through the channel: a pushed change is stored, applied and gone from the queue's table; the
// start-up push of the back office too.
TEST_F(SyncIncomingTest, PushedOverTheChannel)
{
    signIn();
    SyncDataService& engine = startEngine();
    SocketService& socket = startSocket();
    ASSERT_TRUE(waitReal([&] { return socket.isConnected.get(); }));
    push(QStringLiteral("unit"), QStringLiteral("add"), Json{{"id", "u9"}, {"name", "打"}, {"type", "common"}});
    push(QStringLiteral("category"), QStringLiteral("add"), Json{{"id", "c9"}, {"pid", "0"}, {"tree", "0"}, {"shopId", "s1001"}, {"name", "夜宵"}, {"style", "text"}, {"sort", 9}, {"isShow", 1}, {"isShowMall", 1}}, QStringLiteral("shopInitEvent"));
    ASSERT_TRUE(advanceUntil([&] { return count(QStringLiteral("goodsCategory"), QStringLiteral("id = 'c9'")) == 1; }, 5000));
    EXPECT_EQ(column(QStringLiteral("unit"), QStringLiteral("name"), QStringLiteral("u9")), "打");
    advanceWithNetwork(2000);
    EXPECT_EQ(count(QStringLiteral("syncData")), 0);
    EXPECT_EQ(engine.remainingCount.get(), 0);
}
