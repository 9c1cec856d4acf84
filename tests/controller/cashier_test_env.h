/*
 * Builds the till's stored state for each test, then lets the test drive a real controller on top
 * of it. SetUp creates the tables and saves the preferences. A test then writes its goods,
 * promotions, time spans and pay types, and calls start() last, so that the controller loads what
 * is already there. The store helpers take partial JSON and fill in only the missing keys before
 * adding the row through the SQL services. Results are read back from the controller's state
 * (cart, describeCart) or straight from the database (rows, syncRecords).
 */
#pragma once
// Fixture of the cashier controller's tests: a fresh local database in the test's data
// directory, a signed-in clerk at a restaurant shop with its terminal and cash settings stored,
// scripted dialogs, and helpers that write goods, SKUs and rules into the local tables.
#include "common/registry.h"
#include "controller/cashier/main_controller.h"
#include "model/pay_type_info_entity.h"
#include "sql/service/goods_sql_service.h"
#include "sql/service/goods_time_span_show_sql_service.h"
#include "sql/service/pay_type_sql_service.h"
#include "sql/service/sale_promotion_sql_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "support/fake_cashier_dialogs.h"
#include "support/test_env.h"
#include "utils/password_hash.h"
#include "utils/preference_utils.h"
#include "utils/utils.h"

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in QString's own
// namespace. Without it a failed comparison would print a QString as a container of characters.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class CashierTestEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        SqlInit::init();
        auto& prefs = PreferenceUtils::instance();
        prefs.saveMap(PreferencesKey::terminal, Json::parse(R"({"id":"t1","name":"一号收银台","macId":"m1","isAccept":1})"));
        // menuSnap is a string that itself holds JSON, not a nested object, so a test with other
        // rights has to replace that text.
        prefs.saveMap(PreferencesKey::cashierInfo,
                      Json{{"id", "c1001"},
                           {"employeeSnap", {{"name", "王晓明"}, {"code", "001"}, {"telephone", "13800000000"}}},
                           {"menuSnap", R"({"Cashier":{"sales":{"order":["settle","discount"]}}})"}});
        prefs.saveMap(PreferencesKey::storeInfo,
                      Json::parse(R"({"id":"s1001","merchantId":"m8001","shopName":"青禾小馆","registerType":"restaurant"})"));
        prefs.saveMap(PreferencesKey::cashConfig, Json::parse(R"({"currency":"￥","decimalsDigits":2,"autoLockScreen":0})"));
        prefs.saveString(PreferencesKey::loginPassword, PasswordHash::make(QStringLiteral("123456")));
        goodsDialogs = FakeGoodsChoiceDialogs::install();
        dialogs = FakeCashierDialogs::install();
    }

    // The controller as "/main" registers it, loaded.
    MainController& start()
    {
        // The registry holds the shared pointer. The raw pointer, and the reference returned from
        // it, are good only while the controller stays registered.
        auto* c = Registry::instance().put(std::make_shared<MainController>());
        clock().settle();
        return *c;
    }

    // A goods item with its SKUs into the catalogue: {"id", "name", "typeEnum", "skuList": [...]}
    // (isShowCash 1 and a searchWord by default).
    static GoodsInfoEntity goods(Json j)
    {
        // Defaults go in only where the key is absent, so an explicit 0 or an empty list given by
        // a test is kept.
        if (!j.contains("isShowCash"))
            j["isShowCash"] = 1;
        if (!j.contains("shopId"))
            j["shopId"] = "s1001";
        if (!j.contains("searchWord"))
            j["searchWord"] = j.value("name", std::string());
        // With no SKU list, goods "g1" gets one SKU "g1-s" at 10.0. An empty list counts as given
        // and leaves the goods without SKUs.
        if (!j.contains("skuList")) {
            Json sku = {{"id", j.value("id", std::string()) + "-s"}, {"productId", j.value("id", std::string())}, {"salePrice", 10.0}};
            j["skuList"] = Json::array({sku});
        }
        // Runs over the default SKU too, by reference so the edits land in j. SKU "g1-s" gets the
        // bar code "29g1-s"; SKUs without an id would share the bar code "29".
        for (auto& s : j["skuList"]) {
            if (!s.contains("productId"))
                s["productId"] = j.value("id", std::string());
            if (!s.contains("barCode"))
                s["barCode"] = "29" + s.value("id", std::string());
        }
        return GoodsInfoEntity::fromJson(j);
    }
    // Returns the entity as built, not as read back from the table. EXPECT is used because ASSERT
    // cannot return from a function that yields a value.
    static GoodsInfoEntity storeGoods(Json j)
    {
        GoodsInfoEntity g = goods(std::move(j));
        GoodsSqlService sql;
        EXPECT_GT(runTask(sql.add(g)), 0);
        return g;
    }
    static void storePromotion(Json j)
    {
        // The first pair fixes the element type of the list; the bare braces after it rely on
        // that.
        for (auto [k, v] : {std::pair{"title", Json("促销")}, {"merchantId", Json("m8001")}, {"createdAt", Json(1)}, {"updatedAt", Json(1)}})
            if (!j.contains(k))
                j[k] = v;
        SalePromotionSqlService sql;
        EXPECT_GT(runTask(sql.add(SalePromotionEntity::fromJson(j))), 0);
    }
    static void storeTimeSpan(Json j)
    {
        // Time spans default to a shop, where promotions above default to a merchant.
        for (auto [k, v] : {std::pair{"title", Json("时段")}, {"shopId", Json("s1001")}, {"createdAt", Json(1)}, {"updatedAt", Json(1)}})
            if (!j.contains(k))
                j[k] = v;
        GoodsTimeSpanShowSqlService sql;
        EXPECT_GT(runTask(sql.add(GoodsTimeSpanShowEntity::fromJson(j))), 0);
    }
    static void storePayType(Json j)
    {
        // By default a pay type is a displayed, refundable system type without a shortcut. Each
        // gets sort 0, so a test about order must give its own values.
        for (auto [k, v] : {std::pair{"shopId", Json("s1001")}, {"isSystem", Json(1)}, {"isShowShortcut", Json(0)}, {"isRefundable", Json(1)},
                            {"isDisplay", Json(1)}, {"sort", Json(0)}})
            if (!j.contains(k))
                j[k] = v;
        PayTypeSqlService sql;
        EXPECT_GT(runTask(sql.add(PayTypeInfoEntity::fromJson(j))), 0);
    }

    static std::vector<Json> rows(const QString& sql, const std::vector<Json>& args = {})
    {
        return SqlDatabase::current().connection().query(sql, args);
    }
    // The outgoing sync records, oldest first, as {"type", "route", "content" (parsed)}.
    static std::vector<Json> syncRecords()
    {
        std::vector<Json> r;
        // rowid settles the order of records that carry the same createdAt.
        for (const Json& row : rows(QStringLiteral("SELECT type, route, content FROM syncData ORDER BY createdAt, rowid")))
            r.push_back(Json{{"type", row["type"]}, {"route", row["route"]}, {"content", Json::parse(row["content"].get<std::string>())}});
        return r;
    }

    static const std::vector<GoodsCartEntity>& cart(MainController& c) { return c.state.actionOrder.get().cartList; }
    // Each line of the current order, top first, as "<skuId> <identity> x<number>", the identity
    // being "goods", "sku", "promo" (the promotion line of promotionId) or "new" (a fresh id).
    static QStringList describeCart(MainController& c, const QString& promotionId = QString())
    {
        QStringList r;
        // The order of the checks matters. A promotion line's id is an MD5 of 32 characters, so it
        // must be recognised before the length test, or it would read as "new". That is also how
        // it reads when no promotionId is passed. An id of any other length comes out as "other:"
        // with the id itself.
        for (const auto& l : cart(c)) {
            QString kind = QStringLiteral("new");
            if (l.id == l.productId)
                kind = QStringLiteral("goods");
            else if (l.id == l.skuId)
                kind = QStringLiteral("sku");
            else if (!promotionId.isEmpty() && l.id == Utils::md5(l.skuId + QLatin1Char('.') + promotionId))
                kind = QStringLiteral("promo");
            else if (l.id.size() != 32)
                kind = QStringLiteral("other:") + l.id;
            // A line of SKU "g1-s" whose id equals its product id, with number 2, gives "g1-s
            // goods x2".
            r << QStringLiteral("%1 %2 x%3").arg(l.skuId, kind, QString::number(l.number));
        }
        return r;
    }

    FakeGoodsChoiceDialogs* goodsDialogs = nullptr;
    FakeCashierDialogs* dialogs = nullptr;
};
