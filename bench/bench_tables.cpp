// The table floor of a big restaurant reloaded while the floor page is on screen: 200 tables in
// five areas, 150 of them occupied, each open order with ten dishes and an hourly charge rule
// (so every reload prices each order again), a few reservations for today. A reload is what the
// till does after every pushed table change. What counts is the longest stretch the user-interface
// thread is held without turning its event loop (a probe timer that fires on every turn measures
// the gaps) from the start of the reload until the page has been drawn; it must stay under 16 ms,
// one frame. Run with: bash scripts/bench.sh tables
#include "common/fake_clock.h"
#include "common/registry.h"
#include "controller/main_controller.h"
#include "controller/table_controller.h"
#include "model/area_info_entity.h"
#include "model/table_reckon_rules_entity.h"
#include "model/table_subscribe_entity.h"
#include "page/table_page.h"
#include "platform_service/install_settings.h"
#include "service/core/logger_service.h"
#include "sql/service/area_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/table_reckon_rules_sql_service.h"
#include "sql/service/table_sql_service.h"
#include "sql/service/table_subscribe_sql_service.h"
#include "sql/sql_init.h"
#include "utils/password_hash.h"
#include "utils/preference_utils.h"
#include "bench_wait.h"
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <benchmark/benchmark.h>

namespace {
constexpr int kTables = 200;
constexpr int kOpen = 150;
constexpr int kLines = 10;
constexpr double kFrameMs = 16;

// The longest gap between two turns of the event loop while it runs.
class HoldProbe {
public:
    HoldProbe()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 ns = m_since.nsecsElapsed();
            m_longestNs = std::max(m_longestNs, ns);
            m_since.restart();
        });
    }
    void start()
    {
        m_longestNs = 0;
        m_since.start();
        m_timer.start();
    }
    // Stops after one last turn, so the work right before the stop is measured too.
    double stopMs()
    {
        QCoreApplication::processEvents();
        m_timer.stop();
        m_longestNs = std::max(m_longestNs, m_since.nsecsElapsed());
        return double(m_longestNs) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longestNs = 0;
};

struct Floor {
    QTemporaryDir dir;
    FakeClock* clock = nullptr;
    TableController* controller = nullptr;
    TablePage* page = nullptr;

    Floor()
    {
        auto& reg = Registry::instance();
        auto settings = std::make_shared<InstallSettings>();
        settings->dataDir = dir.path();
        settings->preferencesDir = dir.path();
        reg.put(settings);
        reg.put(std::make_shared<LoggerService>());
        auto c = std::make_shared<FakeClock>();
        clock = c.get();
        reg.put<Clock>(c);
        SqlInit::init();
        auto& prefs = PreferenceUtils::instance();
        prefs.saveMap(PreferencesKey::terminal, Json{{"id", "t1"}, {"name", "一号收银台"}, {"macId", "m1"}, {"isAccept", 1}});
        prefs.saveMap(PreferencesKey::cashierInfo, Json{{"id", "c1001"}, {"employeeSnap", {{"name", "王晓明"}, {"code", "001"}}}});
        prefs.saveMap(PreferencesKey::storeInfo, Json{{"id", "s1001"}, {"merchantId", "m8001"}, {"shopName", "青禾小馆"}, {"registerType", "restaurant"}});
        prefs.saveMap(PreferencesKey::cashConfig, Json{{"currency", "￥"}, {"decimalsDigits", 2}, {"autoLockScreen", 0}});
        prefs.saveString(PreferencesKey::loginPassword, PasswordHash::make(QStringLiteral("123456")));
        seed();
        reg.put(std::make_shared<MainController>());
        controller = reg.put(std::make_shared<TableController>());
        clock->settle();
        benchWait([](TableController* t) -> QCoro::Task<bool> {
            auto init = t->initData();
            co_await std::move(init);
            co_return true;
        }(controller));
        page = new TablePage();
        page->resize(1920, 1080);
        page->show();
        QCoreApplication::processEvents();
    }
    ~Floor()
    {
        delete page;
        Registry::instance().clear();
    }

    void seed()
    {
        const qint64 now = clock->nowMs();
        AreaSqlService areas;
        for (int a = 0; a < 5; ++a)
            benchWait(areas.add(AreaInfoEntity::fromJson(
                Json{{"id", "ra" + std::to_string(a)}, {"name", "区域" + std::to_string(a)}, {"shopId", "s1001"}, {"sort", a}})));
        TableReckonRulesSqlService rules;
        benchWait(rules.add(TableReckonRulesEntity::fromJson(Json{{"id", "rule1"}, {"title", "按时计费"}, {"shopId", "s1001"}, {"status", 1},
                                                                  {"type", "hour"}, {"startMinute", 30}, {"startAmount", 0.0},
                                                                  {"maxAmount", 0.0}, {"exceedType", 0},
                                                                  {"reckonRules", Json::array({{{"amount", 10.0}}})}})));
        TableSqlService tables;
        OrderSqlService orders;
        TableSubscribeSqlService reservations;
        for (int i = 0; i < kTables; ++i) {
            const std::string id = "rt" + std::to_string(1000 + i);
            const bool open = i < kOpen;
            benchWait(tables.add(TableInfoEntity::fromJson(Json{{"id", id}, {"name", "T" + std::to_string(i + 1)}, {"areaId", "ra" + std::to_string(i % 5)},
                                                                {"shopId", "s1001"}, {"status", open ? "opening" : "closed"}, {"sort", i},
                                                                {"maxCapacity", 6}})));
            if (open) {
                Json lines = Json::array();
                for (int l = 0; l < kLines; ++l)
                    lines.push_back({{"id", id + "-l" + std::to_string(l)}, {"name", "菜" + std::to_string(l)}, {"productId", "g" + std::to_string(l)},
                                     {"skuId", "s" + std::to_string(l)}, {"number", 1 + l % 3}, {"salePrice", 12.5 + l},
                                     {"originPrice", 12.5 + l}});
                const qint64 opened = now - qint64(i % 90 + 10) * 60 * 1000;
                const std::string orderId = "o" + std::to_string(1000 + i);
                benchWait(orders.add(OrderEntity::fromJson(Json{
                    {"id", orderId}, {"orderNo", "NO" + orderId}, {"tableId", id}, {"status", "opening"}, {"isMaster", 1}, {"sendType", "table"},
                    {"serialNo", std::to_string(1000 + i)}, {"shopId", "s1001"}, {"merchantId", "m8001"}, {"cashierId", "c1001"},
                    {"terminalId", "t1"}, {"shopSnap", Json::object()}, {"cashierSnap", Json::object()}, {"terminalSnap", Json::object()},
                    {"createdAt", opened}, {"cartList", lines},
                    {"tableParty", {{"id", "p-" + orderId}, {"tableId", id}, {"tableName", "T" + std::to_string(i + 1)}, {"counts", 4},
                                    {"status", "opening"}, {"openTime", opened}, {"reckonId", "rule1"}}}})));
            } else if (i % 10 == 0) {
                benchWait(reservations.add(TableSubscribeEntity::fromJson(
                    Json{{"id", "ts" + std::to_string(i)}, {"tableId", id}, {"tableName", "T" + std::to_string(i + 1)}, {"shopId", "s1001"},
                         {"status", "waitEffectuate"}, {"theDay", QDateTime::fromMSecsSinceEpoch(now).toString("yyyy-MM-dd").toStdString()},
                         {"accurateTime", now + 30 * 60 * 1000}, {"persons", 2}, {"name", "陈先生"}, {"telephone", "13900000001"},
                         {"prePayAmount", 0.0}, {"createdAt", now}, {"updatedAt", now}})));
            }
        }
    }
};

void BM_ReloadFloor(benchmark::State& state)
{
    Floor floor;
    if (floor.controller->tableOrderMap.size() != size_t(kOpen) || floor.controller->allTableList.size() != size_t(kTables)) {
        state.SkipWithError("the floor did not load its 200 tables with 150 open orders");
        return;
    }
    HoldProbe probe;
    std::vector<double> held, whole;
    for (auto _ : state) {
        // Each round a little later, so the hourly fees change.
        floor.clock->advance(60 * 1000);
        QElapsedTimer t;
        t.start();
        probe.start();
        benchWait([](TableController* c) -> QCoro::Task<bool> {
            auto r = c->reload();
            co_await std::move(r);
            co_return true;
        }(floor.controller));
        // The page as drawn after the reload.
        QPixmap pm(floor.page->size());
        floor.page->render(&pm);
        benchmark::DoNotOptimize(pm);
        held.push_back(probe.stopMs());
        const double ms = double(t.nsecsElapsed()) / 1e6;
        whole.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    std::sort(held.begin(), held.end());
    std::sort(whole.begin(), whole.end());
    state.counters["reload_median_ms"] = whole[whole.size() / 2];
    state.counters["held_median_ms"] = held[held.size() / 2];
    state.counters["held_max_ms"] = held.back();
    state.counters["open_orders"] = double(floor.controller->tableOrderMap.size());
    if (floor.controller->tableOrderMap.size() != size_t(kOpen))
        state.SkipWithError("a reload lost open orders");
    else if (held.back() > kFrameMs) {
        std::fprintf(stderr, "reload: the user-interface thread was held %.1f ms at most (median %.1f ms)\n", held.back(), held[held.size() / 2]);
        state.SkipWithError("a reload held the user-interface thread over 16 ms");
    }
}
} // namespace

BENCHMARK(BM_ReloadFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
