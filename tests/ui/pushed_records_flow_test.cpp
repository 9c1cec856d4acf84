// What the back office and the shop's other tills push reaches the till over its real socket
// (the stand-in's control interface pushes it): a record that can be right is kept, one that
// cannot (another shop's, a negative price, an id that is no id, a text no screen can show, a
// setting of the wrong shape, a relayed order whose amounts are wrong) is refused with one log
// line naming its type, route and id, and the records after it go on. A counter sale works
// before and after them, and stays quick whatever the tables hold.
#include "model/goods_category_info_entity.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "ui/pushed_flow_env.h"
#include "utils/preference_utils.h"
#include <QLabel>

namespace {
using PushedRecordsFlowTest = PushedFlowEnv;

Json goodsRecord(const std::string& id, const std::string& name, double price, double cost)
{
    return Json{{"id", id}, {"shopId", "s1001"}, {"name", name}, {"categoryId", "rc1"}, {"lowPrice", std::max(price, 0.0)}, {"coverImg", ""}, {"searchWord", "x"},
                {"typeEnum", "normal"}, {"status", 1}, {"isShowCash", 1},
                {"skuList", Json::array({{{"id", id + "-k"}, {"productId", id}, {"barCode", "69" + id}, {"salePrice", price},
                                          {"costPrice", cost}, {"isExtendUnit", 0}, {"defaultUnit", 1}}})}};
}
} // namespace

// A table of pushed records, well-formed and broken, each through the stand-in's socket: what
// is kept lands in its table or preference, what is refused leaves them as they were and is
// logged once by type, route and id; a sale works before and after, and its upload carries this
// till's shop.
TEST_F(PushedRecordsFlowTest, PushedRecordsAreCheckedBeforeTheyAreKept)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    const QString first = sellRiceAndBeer(c);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !uploadedClosed(first).is_null(); }, 30000));
    // The same sale as another till of the shop relays it: its own order, as the backend got it.
    const Json relayed = [&] {
        Json o = uploadedClosed(first)["content"];
        o["terminalId"] = "other-till";
        return o;
    }();
    auto relayedAs = [&](const char* id, const std::function<void(Json&)>& spoil) {
        Json o = relayed;
        o["id"] = id;
        spoil(o);
        return o;
    };
    const QString megabyte(1 << 20, QLatin1Char('x'));
    auto riceSold = [&] {
        const Json r = rows(QStringLiteral("SELECT TOTAL(number) AS n FROM saleStatistic WHERE name = '米饭'"));
        return r[0]["n"].get<double>();
    };
    const double riceBefore = riceSold();
    const Json storeBefore = PreferenceUtils::instance().getMap(PreferencesKey::storeInfo).value_or(Json());
    const Json cashConfigBefore = PreferenceUtils::instance().getMap(PreferencesKey::cashConfig).value_or(Json());
    const Json spreadBefore = PreferenceUtils::instance().getMap(PreferencesKey::cashExtendConfig).value_or(Json());
    const Json terminalBefore = PreferenceUtils::instance().getMap(PreferencesKey::terminal).value_or(Json());

    struct Case {
        const char* name;
        Json body; // what the control interface pushes ("type", "route", "content", "event", "id")
        const char* refusal; // the reason logged, or "" for a record that is kept
    };
    const std::vector<Case> cases{
        {"a member level without its shop's id",
         {{"type", "memberLevel"}, {"route", "add"}, {"content", {{"id", "ml9"}, {"name", "钻石会员"}, {"amountLine", 20000.0}, {"discountType", "ratio"}, {"discountRatio", 0.8}}}}, ""},
        {"a member level without what its table needs", {{"type", "memberLevel"}, {"route", "add"}, {"content", {{"id", "ml10"}, {"name", "铂金会员"}}}},
         "its row lacks amountLine, discountType, which table memberLevel needs"},
        {"a unit", {{"type", "unit"}, {"route", "add"}, {"content", {{"id", "u9"}, {"name", "打"}, {"type", "common"}}}}, ""},
        {"a goods", {{"type", "product"}, {"route", "add"}, {"content", goodsRecord("g9", "桂花糕", 6.0, 2.5)}}, ""},
        {"the relayed sale", {{"type", "deviceOrderEvent"}, {"route", "closed"}, {"event", "deviceDataSyncEvent"},
                              {"content", relayedAs("relayed-ok", [](Json&) {})}}, ""},
        {"another shop's shop record",
         {{"type", "shop"}, {"route", "memberCharge"}, {"content", [&] { Json s = storeBefore; s["id"] = "s2001"; s["shopName"] = "别家"; return s; }()}},
         "it is the record of shop s2001, this till is of shop s1001"},
        {"another shop's category",
         {{"type", "category"}, {"route", "add"}, {"content", {{"id", "c9"}, {"pid", "0"}, {"tree", "0"}, {"shopId", "s2001"}, {"name", "别家"}, {"style", "text"}, {"sort", 9}}}},
         "it is of shop s2001"},
        {"another till's terminal record", {{"type", "terminal"}, {"route", "patch"}, {"content", {{"id", "other-till"}, {"name", "后厨"}, {"isAccept", 1}}}},
         "it is the record of terminal other-till"},
        {"another till's printer",
         {{"type", "device"}, {"route", "add"}, {"content", {{"id", "dev9"}, {"shopId", "s1001"}, {"deviceId", "other-till"}, {"name", "后厨二"}, {"address", "127.0.0.1"},
                                                             {"port", 9100}, {"type", "printer"}, {"subType", "kitchen"}, {"connectionType", "network"}, {"status", 1}}}},
         "its \"deviceId\" is terminal other-till"},
        {"a negative price", {{"type", "product"}, {"route", "add"}, {"content", goodsRecord("g10", "负价", -0.01, 1.0)}}, "\"skuList[0].salePrice\" is negative"},
        {"a negative cost", {{"type", "product"}, {"route", "add"}, {"content", goodsRecord("g11", "负成本", 3.0, -99999999.99)}}, "\"skuList[0].costPrice\" is negative"},
        {"a negative capacity", {{"type", "table"}, {"route", "add"}, {"content", {{"id", "t9"}, {"name", "九号桌"}, {"areaId", "ra01"}, {"maxCapacity", -4}}}},
         "\"maxCapacity\" is negative"},
        {"a negative label size",
         {{"type", "labelTemplateConfig"}, {"route", "add"}, {"content", {{"id", "lt9"}, {"name", "负"}, {"shopId", "s1001"}, {"width", -40}, {"height", 30}, {"content", "[]"}}}},
         "\"width\" is negative"},
        {"an empty id", {{"type", "unit"}, {"route", "add"}, {"content", {{"id", ""}, {"name", "空"}, {"type", "common"}}}}, "\"id\" is no id: it is empty"},
        {"an id of JSON text", {{"type", "unit"}, {"route", "add"}, {"content", {{"id", "{\"a\":1}"}, {"name", "怪"}, {"type", "common"}}}}, "\"id\" is no id: it is JSON text"},
        {"a megabyte id", {{"type", "unit"}, {"route", "add"}, {"content", {{"id", toStd(megabyte)}, {"name", "长"}, {"type", "common"}}}},
         "\"id\" is no id: it is 1048576 characters long"},
        // A display text beyond the bound is cut, and the record kept.
        {"a megabyte unit name", {{"type", "unit"}, {"route", "add"}, {"content", {{"id", "u10"}, {"name", toStd(megabyte)}, {"type", "common"}}}}, ""},
        {"a megabyte goods name", {{"type", "product"}, {"route", "add"}, {"content", goodsRecord("g12", toStd(megabyte), 3.0, 1.0)}}, ""},
        {"a text where a number belongs", {{"type", "currency"}, {"route", "patch"}, {"content", {{"decimalsDigits", "两位"}}}},
         "\"decimalsDigits\" is a text where a number belongs"},
        {"a text where a map belongs", {{"type", "shopSpread"}, {"route", "patch"}, {"content", {{"screenConfig", "广告"}}}},
         "\"screenConfig\" is a text of the wrong kind"},
        {"an online order of an empty id", {{"type", "orderEvent"}, {"route", "closed"}, {"content", relayedAs("", [](Json&) {})}}, "\"id\" is no id: it is empty"},
        {"a relayed sale paid 1e12", {{"type", "deviceOrderEvent"}, {"route", "closed"}, {"event", "deviceDataSyncEvent"},
                                      {"content", relayedAs("relayed-huge", [](Json& o) { o["payAmount"] = 1e12 + 1; })}},
         "\"payAmount\" is not an amount"},
        {"a relayed sale paid -100", {{"type", "deviceOrderEvent"}, {"route", "closed"}, {"event", "deviceDataSyncEvent"},
                                      {"content", relayedAs("relayed-minus", [](Json& o) { o["payAmount"] = -100.0; })}},
         "\"payAmount\" is negative"},
        {"a relayed sale paid -0.01", {{"type", "deviceOrderEvent"}, {"route", "closed"}, {"event", "deviceDataSyncEvent"},
                                       {"content", relayedAs("relayed-cent", [](Json& o) { o["payAmount"] = -0.01; })}},
         "\"payAmount\" is negative"},
        {"a relayed line of -3", {{"type", "deviceOrderEvent"}, {"route", "closed"}, {"event", "deviceDataSyncEvent"},
                                  {"content", relayedAs("relayed-line", [](Json& o) { o["cartList"][0]["number"] = -3; })}},
         "line 1: \"number\" is not above 0"},
    };
    std::vector<std::string> ids;
    for (const Case& k : cases) {
        const Json sent = push(k.body);
        ASSERT_EQ(sent.value("sent", 0), 1) << k.name << sent.dump().substr(0, 200);
        ids.push_back(sent["payload"]["id"].get<std::string>());
    }
    // Applied one a second: the last is done when the queue's table holds only what was refused.
    const int refused = int(std::count_if(cases.begin(), cases.end(), [](const Case& k) { return *k.refusal != 0; }));
    ASSERT_TRUE(waitFor([&] {
        return rows(QStringLiteral("SELECT COUNT(*) AS n FROM syncData WHERE isUp = 0 AND syncType = 'setAside'"))[0]["n"] == refused
               && rows(QStringLiteral("SELECT COUNT(*) AS n FROM syncData WHERE isUp = 0 AND syncType <> 'setAside'"))[0]["n"] == 0;
    }, 60000)) << rows(QStringLiteral("SELECT id, type, route, syncType FROM syncData")).dump().substr(0, 2000) << logText().right(3000).toStdString();

    const QString log = logText();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.name);
        const QString line = QStringLiteral("sync: %1 %2 refused and set aside (route \"%3\"): ")
                                 .arg(toQ(k.body["type"].get<std::string>()), toQ(ids[i]), toQ(k.body["route"].get<std::string>()));
        EXPECT_EQ(log.count(line), *k.refusal ? 1 : 0) << log.right(3000).toStdString();
        if (*k.refusal)
            EXPECT_TRUE(log.contains(line + QString::fromUtf8(k.refusal)) || log.contains(QString::fromUtf8(k.refusal)))
                << log.right(3000).toStdString();
    }
    EXPECT_FALSE(log.contains(megabyte.left(4096))); // no line holds the megabyte

    // What was kept, and nothing of what was refused.
    EXPECT_EQ(rows(QStringLiteral("SELECT id, shopId, name FROM memberLevel WHERE id IN ('ml9', 'ml10')")),
              Json::array({{{"id", "ml9"}, {"shopId", "s1001"}, {"name", "钻石会员"}}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT id, length(name) AS n FROM unit WHERE id IN ('u9', 'u10', '', '{\"a\":1}') OR length(id) > 64 ORDER BY id")),
              Json::array({{{"id", "u10"}, {"n", 2048}}, {{"id", "u9"}, {"n", 1}}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT id, length(name) AS n FROM goods WHERE id IN ('g9', 'g10', 'g11', 'g12') ORDER BY id")),
              Json::array({{{"id", "g12"}, {"n", 2048}}, {{"id", "g9"}, {"n", 3}}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) AS n FROM goodsSku WHERE salePrice < 0 OR costPrice < 0"))[0]["n"], 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) AS n FROM goodsCategory WHERE id = 'c9'"))[0]["n"], 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) AS n FROM tables WHERE id = 't9'"))[0]["n"], 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) AS n FROM printerDevice WHERE id = 'dev9'"))[0]["n"], 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) AS n FROM labelPrintTemplate WHERE id = 'lt9'"))[0]["n"], 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, status FROM orders WHERE id LIKE 'relayed-%'")), Json::array({{{"id", "relayed-ok"}, {"status", "closed"}}}));
    // Another till's sale is stored but never counts in this till's goods statistics, refused or not.
    EXPECT_EQ(riceSold(), riceBefore);
    auto& prefs = PreferenceUtils::instance();
    EXPECT_EQ(prefs.getMap(PreferencesKey::storeInfo).value_or(Json()), storeBefore);
    EXPECT_EQ(prefs.getMap(PreferencesKey::cashConfig).value_or(Json()), cashConfigBefore);
    EXPECT_EQ(prefs.getMap(PreferencesKey::cashExtendConfig).value_or(Json()), spreadBefore);
    EXPECT_EQ(prefs.getMap(PreferencesKey::terminal).value_or(Json()), terminalBefore);
    EXPECT_EQ(c->state.shopInfo.get().id, toQ(storeBefore.value("id", std::string())));
    // No acceptance went out for the order of no id.
    for (const Json& u : backend->get(QStringLiteral("uploads?event=eventAcceptOrder")))
        EXPECT_NE(u["content"].value("id", std::string("?")), "") << u.dump();

    // A sale after them: closed, uploaded once with this till's shop and acknowledged.
    const QString second = sellRiceAndBeer(c);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !uploadedClosed(second).is_null(); }, 30000));
    EXPECT_EQ(uploadedClosed(second)["content"]["shopId"], "s1001");
    ASSERT_TRUE(waitFor([&] { return rows(QStringLiteral("SELECT COUNT(*) AS n FROM syncData WHERE isUp = 1"))[0]["n"] == 0; }, 30000))
        << rows(QStringLiteral("SELECT id, type, route FROM syncData WHERE isUp = 1")).dump();
    EXPECT_EQ(uploadedClosed(second)["count"], 1);
    // Nothing waits any more, the refused records included: the header shows no count.
    const auto badgeShown = [this] {
        QStringList shown;
        for (QLabel* b : app->window()->findChildren<QLabel*>(QStringLiteral("syncBadge")))
            if (b->isVisible())
                shown << b->text();
        return shown;
    };
    const auto headerShown = [this] {
        for (QLabel* b : app->window()->findChildren<QLabel*>(QStringLiteral("syncBadge")))
            if (b->parentWidget()->isVisible())
                return true;
        return false;
    };
    ASSERT_TRUE(headerShown());
    EXPECT_TRUE(waitFor([&] { return badgeShown().isEmpty(); }, 5000)) << badgeShown().join(u',').toStdString();
    picture(QStringLiteral("pushed_records_sale_after"));
}

// Junk an earlier release kept (megabyte names among the goods and categories, tens of
// megabytes of them) does not slow a sale: the checkout opens and the sale closes in their
// usual time.
TEST_F(PushedRecordsFlowTest, ASaleStaysQuickWhateverTheTablesHold)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    const std::string megabyte(1 << 20, 'x');
    GoodsSqlService goods;
    GoodsCategorySqlService categories;
    for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        ASSERT_GT(runTask(goods.add(GoodsInfoEntity::fromJson(goodsRecord("junk" + n, megabyte + n, 1.0, 1.0)))), 0);
        ASSERT_TRUE(runTask(categories.add(GoodsCategoryInfoEntity::fromJson(
            Json{{"id", "junkc" + n}, {"pid", "0"}, {"tree", "0"}, {"shopId", "s1001"}, {"name", megabyte + n}, {"style", "text"}, {"sort", 0}, {"isShow", 1}, {"isShowMall", 1}}))));
    }
    runTask(c->reloadSellingData());
    ASSERT_TRUE(waitFor([c] { return !c->state.goodsList.get().empty(); }));

    qint64 settleMs = 0, closeMs = 0;
    const QString id = sellRiceAndBeer(c, QStringLiteral("12.00"), &settleMs, &closeMs);
    ASSERT_FALSE(id.isEmpty());
    RecordProperty("settleMs", int(settleMs));
    RecordProperty("closeMs", int(closeMs));
    EXPECT_LT(settleMs, 4000);
    EXPECT_LT(closeMs, 4000);
    picture(QStringLiteral("pushed_records_junk_kept_before"));
}
