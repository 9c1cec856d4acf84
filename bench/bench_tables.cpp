// The table floor of a big restaurant reloaded while the floor page is on screen: 200 tables in
// five areas, 150 of them occupied, each open order with ten dishes and an hourly charge rule
// (so every reload prices each order again), a few reservations for today. A reload is what the
// till does every minute and after every pushed table change. What counts is the longest stretch
// the user-interface thread is held without turning its event loop (a probe timer that fires on
// every turn measures the gaps) from the start of the reload until the window has drawn the
// page again (every tile in view showing its new figures); it must stay at most 5 ms (a third
// of a 16 ms frame, so that a busy till stays within a frame), or the run fails (exit status 1).
// The window's longest drawing and a drawing of the whole page at once (outside the probe) are
// printed beside it. Run with: bash scripts/bench.sh tables
#include "components/tables/table_card.h"
#include "controller/cashier/main_controller.h"
#include "controller/tables/table_controller.h"
#include "model/area_info_entity.h"
#include "model/table_reckon_rules_entity.h"
#include "model/table_subscribe_entity.h"
#include "page/tables/table_page.h"
#include "sql/service/area_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/table_reckon_rules_sql_service.h"
#include "sql/service/table_sql_service.h"
#include "sql/service/table_subscribe_sql_service.h"
#include "bench_hold_probe.h"
#include "bench_till.h"
#include "bench_screen_main.h"
#include "bench_verdict.h"
#include "bench_wait.h"
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <benchmark/benchmark.h>

namespace {
constexpr int kTables = 200;
constexpr int kOpen = 150;
constexpr int kLines = 10;
constexpr double kFrameMs = 16;
constexpr double kGoalMs = 5;

// Whether the window has drawn the page since a moment, and how long its longest drawing took:
// the window draws on its update request, after a reload has given the tiles their new figures
// (tiles whose figures stayed the same ask for nothing).
class DrawnPage : public QObject {
public:
    explicit DrawnPage(QWidget* page)
    {
        // A widget's repaint is asked of its window; a request to the page itself counts too.
        page->installEventFilter(this);
        if (QWindow* w = page->windowHandle())
            w->installEventFilter(this);
    }
    void forget() { m_drawn = false; }
    bool drawn() const { return m_drawn; }
    double longestMs() const { return double(m_longestNs) / 1e6; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::UpdateRequest || m_inside)
            return false;
        // Delivered from here, so that the drawing is timed; the original is then taken.
        m_inside = true;
        QElapsedTimer t;
        t.start();
        QCoreApplication::sendEvent(o, e);
        m_longestNs = std::max(m_longestNs, t.nsecsElapsed());
        m_inside = false;
        m_drawn = true;
        return true;
    }

private:
    bool m_drawn = false;
    bool m_inside = false;
    qint64 m_longestNs = 0;
};

struct Floor : BenchTill {
    TableController* controller = nullptr;
    TablePage* page = nullptr;

    Floor()
    {
        auto& reg = Registry::instance();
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
    ~Floor() { delete page; }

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
        benchVerdict().failed("tables", "the floor did not load its 200 tables with 150 open orders");
        return;
    }
    HoldProbe probe;
    DrawnPage drawn(floor.page);
    std::vector<double> held, fullPage;
    for (auto _ : state) {
        // Each round a little later, so the hourly fees and the times shown change. The till's
        // minute tick asks for a reload of its own here, which runs in the round too.
        drawn.forget();
        floor.clock->advance(60 * 1000);
        QElapsedTimer t;
        t.start();
        probe.start();
        benchWait([](TableController* c) -> QCoro::Task<bool> {
            auto r = c->reload();
            co_await std::move(r);
            co_return true;
        }(floor.controller));
        // The window draws what changed, as on screen (the tick's reload may have had it drawn
        // already); then a little longer, so a drawing still asked for is measured too.
        QElapsedTimer limit;
        limit.start();
        while (!drawn.drawn() && limit.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (QElapsedTimer after; !after.isValid() || after.elapsed() < 30;) {
            if (!after.isValid())
                after.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        held.push_back(probe.stopMs());
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        if (!drawn.drawn()) {
            state.SkipWithError("the page was not drawn after the reload");
            benchVerdict().failed("tables", "the page was not drawn after the reload");
            return;
        }
        // Every tile in view shows its new figures by now, not only those of the first drawing.
        const auto cards = floor.page->findChildren<TableCard*>();
        if (std::any_of(cards.begin(), cards.end(), [](TableCard* c) { return !c->visibleRegion().isEmpty() && c->stale(); })) {
            state.SkipWithError("a tile in view still showed its old figures after the reload");
            benchVerdict().failed("tables", "a tile in view still showed its old figures after the reload");
            return;
        }
        // The whole page drawn at once, for comparison (not part of the figure above).
        QElapsedTimer full;
        full.start();
        QPixmap pm(floor.page->size());
        floor.page->render(&pm);
        benchmark::DoNotOptimize(pm);
        fullPage.push_back(double(full.nsecsElapsed()) / 1e6);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto most = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    state.counters["held_median_ms"] = median(held);
    state.counters["held_max_ms"] = most(held);
    state.counters["drawing_max_ms"] = drawn.longestMs();
    state.counters["full_page_median_ms"] = median(fullPage);
    state.counters["full_page_max_ms"] = most(fullPage);
    state.counters["open_orders"] = double(floor.controller->tableOrderMap.size());
    std::fprintf(stderr,
                 "reload: the user-interface thread was held %.1f ms at most (median %.1f ms); the window's longest drawing %.1f ms; "
                 "the whole page drawn at once %.1f ms (median), %.1f ms at most\n",
                 most(held), median(held), drawn.longestMs(), median(fullPage), most(fullPage));
    if (floor.controller->tableOrderMap.size() != size_t(kOpen)) {
        state.SkipWithError("a reload lost open orders");
        benchVerdict().failed("tables", "a reload lost open orders");
        return;
    }
    benchVerdict().figureAtMost("tables: floor reload of 200 tables, longest hold of the user-interface thread", most(held), "ms",
                                "a frame", kFrameMs, kGoalMs);
}
} // namespace

BENCHMARK(BM_ReloadFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv) { return benchScreenMain(argc, argv); }
