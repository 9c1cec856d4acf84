#pragma once
// Fixture of the table floor's tests: the cashier's fixture (a signed-in clerk at a restaurant,
// a real local database, scripted dialogs) with the table controller up, and helpers that
// write tables, areas, charge rules, open orders and reservations into the local tables.
#include "controller/cashier_test_env.h"
#include "controller/tables/table_controller.h"
#include "model/area_info_entity.h"
#include "model/table_reckon_rules_entity.h"
#include "sql/service/area_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/sub_order_sql_service.h"
#include "sql/service/table_reckon_rules_sql_service.h"
#include "sql/service/table_sql_service.h"
#include "sql/service/table_subscribe_sql_service.h"

inline void PrintTo(const std::optional<QString>& s, std::ostream* os) { *os << (s ? '"' + s->toStdString() + '"' : std::string("null")); }

class TableTestEnv : public CashierTestEnv {
protected:
    // The cashier, then the floor as "/main" registers them, loaded (the floor's first reload
    // included).
    TableController& startFloor()
    {
        main = &start();
        auto* t = Registry::instance().put(std::make_shared<TableController>());
        clock().settle();
        auto init = t->initData();
        runTask(init);
        return *t;
    }
    void reload(TableController& t)
    {
        auto r = t.reload();
        runTask(r);
    }
    template <class T> static T await(QCoro::Task<T> task) { return runTask(task); }

    static TableInfoEntity storeTable(Json j)
    {
        if (!j.contains("status"))
            j["status"] = "closed";
        if (!j.contains("sort"))
            j["sort"] = 1;
        TableInfoEntity t = TableInfoEntity::fromJson(j);
        TableSqlService sql;
        EXPECT_GT(runTask(sql.add(t)), 0);
        return t;
    }
    static void storeArea(const char* id, const char* name)
    {
        AreaSqlService sql;
        EXPECT_GT(runTask(sql.add(AreaInfoEntity::fromJson(Json{{"id", id}, {"name", name}, {"shopId", "s1001"}, {"sort", 1}}))), 0);
    }
    // An hourly rule: 10 an hour, the first 30 minutes free.
    static void storeHourRule(const char* id, double perHour = 10)
    {
        Json j = {{"id", id}, {"title", std::string("按时计费") + id}, {"shopId", "s1001"}, {"status", 1}, {"type", "hour"}, {"startMinute", 30},
                  {"startAmount", 0.0}, {"maxAmount", 0.0}, {"exceedType", 0}, {"reckonRules", Json::array({{{"amount", perHour}}})}};
        TableReckonRulesSqlService sql;
        EXPECT_GT(runTask(sql.add(TableReckonRulesEntity::fromJson(j))), 0);
    }
    // An open master order of a table, stored locally (not on the floor until a reload).
    OrderEntity storeOpenOrder(const char* tableId, const char* id, Json extra = Json::object())
    {
        Json j = storable({{"id", id}, {"tableId", tableId}, {"status", "opening"}, {"isMaster", 1}, {"sendType", "table"},
                           {"serialNo", "1023"}, {"createdAt", clock().nowMs()}});
        j.update(Json{{"tableParty", {{"id", std::string("p-") + id}, {"tableId", tableId}, {"tableName", tableId}, {"counts", 2},
                                  {"status", "opening"}, {"openTime", clock().nowMs()}}}});
        for (auto& [k, v] : extra.items())
            j[k] = v;
        OrderEntity o = OrderEntity::fromJson(j);
        OrderSqlService sql;
        EXPECT_TRUE(runTask(sql.add(o)));
        return o;
    }
    // An order's map with what a stored row needs (shop, clerk, till) filled in.
    static Json storable(Json j)
    {
        const std::string id = j.value("id", std::string());
        for (auto [k, v] : {std::pair{"orderNo", Json("NO" + id)}, {"shopId", Json("s1001")}, {"shopSnap", Json::object()},
                            {"merchantId", Json("m8001")}, {"cashierId", Json("c1001")}, {"cashierSnap", Json::object()},
                            {"terminalId", Json("t1")}, {"terminalSnap", Json::object()}})
            if (!j.contains(k))
                j[k] = v;
        return j;
    }
    static void storeSubOrder(Json j)
    {
        SubOrderSqlService sql;
        EXPECT_TRUE(runTask(sql.add(OrderEntity::fromJson(storable(std::move(j))))));
    }
    static TableSubscribeEntity storeReservation(Json j)
    {
        for (auto [k, v] : {std::pair{"status", Json("waitEffectuate")}, {"updatedAt", Json(1)}, {"createdAt", Json(1)},
                            {"shopId", Json("s1001")}, {"tableName", Json("T")}, {"persons", Json(2)}, {"name", Json("陈先生")},
                            {"telephone", Json("13900000001")}, {"prePayAmount", Json(0.0)}})
            if (!j.contains(k))
                j[k] = v;
        TableSubscribeEntity r = TableSubscribeEntity::fromJson(j);
        TableSubscribeSqlService sql;
        EXPECT_GT(runTask(sql.add(r)), 0);
        return r;
    }
    static GoodsCartEntity dish(const char* id, double number, double price = 10)
    {
        return GoodsCartEntity::fromJson(Json{{"id", id}, {"name", std::string("菜") + id}, {"productId", std::string("g") + id},
                                              {"skuId", std::string("s") + id}, {"number", number}, {"salePrice", price},
                                              {"originPrice", price}});
    }
    // A count of rows.
    static qint64 count(const QString& sql, const std::vector<Json>& args = {})
    {
        const auto r = rows(sql, args);
        return r.empty() ? 0 : r.front().begin()->get<qint64>();
    }
    // The outgoing records as "type/route", oldest first.
    static QStringList recordKinds()
    {
        QStringList r;
        for (const Json& rec : syncRecords())
            r << toQ(rec["type"].get<std::string>()) + QLatin1Char('/') + toQ(rec["route"].get<std::string>());
        return r;
    }
    static QString today(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd")); }

    MainController* main = nullptr;
};
