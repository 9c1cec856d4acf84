// The selling page's goods grid on a catalogue of 100,000 goods in 200 categories: switching the
// first-level category and loading the next page of tiles, each measured on the user-interface
// thread from the tap to the drawn grid (the query, the model, the layout and the one painting of
// the visible tiles, by the window as on screen). The medians must stay under a 16 ms frame and
// no step may take 50 ms. Run with: bash scripts/bench.sh tiles
#include "common/registry.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_grid_view.h"
#include "controller/cashier/main_controller.h"
#include "page/cashier/goods_page.h"
#include "platform_service/install_settings.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "sql/sql_init.h"
#include "utils/preference_utils.h"
#include "bench_screen_main.h"
#include "bench_verdict.h"
#include "bench_wait.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <benchmark/benchmark.h>

namespace {
constexpr int kGoods = 100000;
constexpr int kCategories = 20; // first level, ten children each

// Everything in a good follows from i, so each run stores the same catalogue. The categoryId has
// to match the tree text that Screen gives the child category: good 27 has 27 % 20 = 7 and 27 % 10
// = 7, which gives c7.c7s7.
GoodsInfoEntity makeGoods(int i)
{
    GoodsInfoEntity g;
    g.id = QStringLiteral("g%1").arg(i, 6, 10, QChar('0'));
    const int top = i % kCategories;
    g.categoryId = QStringLiteral("c%1.c%1s%2").arg(top).arg(i % 10);
    g.name = QStringLiteral("商品%1号").arg(i);
    g.searchWord = QStringLiteral("商品%1号|sp%1").arg(i);
    g.spuCode = QStringLiteral("SP%1").arg(i);
    g.unitName = QStringLiteral("个");
    g.lowPrice = 3.5 + i % 50;
    g.isShowCash = 1;
    // The seven sort values leave many goods tied; createdAt, one apart from good to good, still
    // tells them apart.
    g.sort = i % 7;
    g.createdAt = 1700000000000 + i;
    GoodsInfoSkuList s;
    s.id = QStringLiteral("k%1").arg(i, 6, 10, QChar('0'));
    s.productId = g.id;
    s.barCode = QStringLiteral("69%1").arg(i, 11, 10, QChar('0'));
    s.salePrice = g.lowPrice;
    g.skuList = {s};
    return g;
}

// Holds the filled database and the open page that both benchmarks share. dir is the first member
// and so is destroyed last. Screen deletes neither pointer: the Registry is handed the shared
// controller, and the callback in main deletes the page.
struct Screen {
    QTemporaryDir dir;
    MainController* controller = nullptr;
    GoodsPage* page = nullptr;
    std::vector<GoodsCategoryInfoEntity> tops;
    Screen()
    {
        auto settings = std::make_shared<InstallSettings>();
        settings->dataDir = dir.path();
        settings->preferencesDir = dir.path();
        // Registered before SqlInit::init, so that a lookup of the settings from there on finds
        // the temporary directory.
        Registry::instance().put(settings);
        SqlInit::init();
        std::vector<GoodsInfoEntity> goods;
        goods.reserve(kGoods);
        for (int i = 0; i < kGoods; ++i)
            goods.push_back(makeGoods(i));
        GoodsSqlService goodsSql;
        benchWait(goodsSql.batchAddByList(std::move(goods)));
        std::vector<GoodsCategoryInfoEntity> categories;
        for (int t = 0; t < kCategories; ++t) {
            GoodsCategoryInfoEntity c;
            c.id = QStringLiteral("c%1").arg(t);
            c.tree = c.id;
            c.name = QStringLiteral("分类%1").arg(t);
            c.isShow = 1;
            c.sort = t;
            categories.push_back(c);
            // k covers the same 0 to 9 as i % 10 in makeGoods, so the category of every good
            // exists; 20 + 200 = 220 rows in all.
            for (int k = 0; k < 10; ++k) {
                GoodsCategoryInfoEntity s;
                s.id = QStringLiteral("c%1s%2").arg(t).arg(k);
                s.pid = c.id;
                s.tree = c.id + QLatin1Char('.') + s.id;
                s.name = QStringLiteral("子类%1").arg(k);
                s.isShow = 1;
                s.sort = k;
                categories.push_back(s);
            }
        }
        GoodsCategorySqlService categorySql;
        benchWait(categorySql.batchAddByList(std::move(categories)));

        auto& prefs = PreferenceUtils::instance();
        prefs.saveMap(PreferencesKey::terminal, Json{{"id", "bench"}, {"name", "POS-1"}});
        prefs.saveMap(PreferencesKey::cashierInfo, Json{{"id", "clerk"}, {"employeeSnap", Json{{"name", "店长"}}}});
        prefs.saveMap(PreferencesKey::storeInfo, Json{{"id", "shop"}, {"shopName", "基准店"}, {"registerType", "restaurant"}});
        prefs.saveMap(PreferencesKey::cashConfig, Json{{"currency", "￥"}, {"decimalsDigits", 2}});
        // Made only after the goods, categories and preferences are stored, so that whatever it
        // loads finds them complete.
        controller = Registry::instance().put(std::make_shared<MainController>());
        // Pumps events until the first goods arrive. A round ends when nothing is pending or after
        // about 50 ms, and after 100 rounds the set-up goes on even with an empty list.
        for (int i = 0; i < 100 && controller->state.goodsList.get().empty(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        page = new GoodsPage();
        page->resize(1920, 1080);
        page->show();
        QCoreApplication::processEvents();
        // A scroll area is painted through its viewport, so the filter sits there; installed after
        // the first events are handled, it leaves the paintings of the opening out of the count.
        page->grid()->listView()->viewport()->installEventFilter(&paints);
        // Must not be empty, since BM_SwitchCategory takes an index modulo its size.
        tops = controller->state.categoryList.get();
    }
    // What the screen shows after a change: the grid laid out and its visible tiles painted once,
    // by the window's own repaint (forced when the change asked for none).
    void draw()
    {
        QListView* list = page->grid()->listView();
        const int before = paints.count;
        QCoreApplication::processEvents();
        // repaint() paints at once, without the event loop, so the filter has counted it before
        // the next line reads the count.
        if (paints.count == before)
            list->viewport()->repaint();
        paintsPerStep.push_back(paints.count - before);
    }
    // Counts the paintings of the grid.
    struct PaintCount : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++count;
            // False lets the event go on to the viewport; true would swallow it and leave the grid
            // unpainted.
            return false;
        }
    } paints;
    // One entry for each draw(); report() reads the largest and clears the list, so the next
    // benchmark is judged on its own steps.
    std::vector<int> paintsPerStep;
};

Screen& screen()
{
    // Built on the first call, which both benchmarks make ahead of their loop, so filling the
    // database is not timed.
    static Screen s;
    return s;
}

// Needs at least one step in ms and in paintsPerStep, and sorts ms in place. It gives one verdict:
// a slow step goes before repeated painting, and both go before the median. For an even count the
// median is the upper middle value: index 30 of 60.
void report(benchmark::State& state, std::vector<double>& ms, const char* name)
{
    Screen& s = screen();
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    const int most = *std::max_element(s.paintsPerStep.begin(), s.paintsPerStep.end());
    state.counters["paints_per_step_max"] = most;
    s.paintsPerStep.clear();
    const std::string what = std::string("tiles: ") + name + ", median from the tap to the drawn grid";
    if (ms.back() >= 50) {
        const size_t slow = size_t(std::count_if(ms.begin(), ms.end(), [](double v) { return v >= 50; }));
        std::fprintf(stderr, "%s: median %.1f ms, max %.1f ms, %zu of %zu steps at 50 ms or more\n", name, ms[ms.size() / 2], ms.back(), slow, ms.size());
        state.SkipWithError("a step took 50 ms or more on the user-interface thread");
        benchVerdict().failed(what, "a step took 50 ms or more (" + std::to_string(slow) + " of " + std::to_string(ms.size()) + ")");
        return;
    }
    if (most > 1) {
        benchVerdict().failed(what, "the grid was painted " + std::to_string(most) + " times in one step");
        return;
    }
    // Baseline and limit are both 16, so the printed ratio is the share of a frame used: a median
    // of 4 ms reads 0.25x. The comparison is strict, so exactly 16 ms misses.
    benchVerdict().figureBelow(what, ms[ms.size() / 2], "ms", "a frame", 16, 16);
}

void BM_SwitchCategory(benchmark::State& state)
{
    Screen& s = screen();
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        // Every fifth step (i = 4, 9, ...) selects an empty category; the others stride through
        // the list by seven. With 20 entries, steps 0 to 3 take indexes 0, 7, 14 and 1, so
        // neighbouring steps differ.
        const GoodsCategoryInfoEntity c = i % 5 == 4 ? GoodsCategoryInfoEntity() : s.tops[size_t(i * 7 % s.tops.size())];
        ++i;
        QElapsedTimer t;
        t.start();
        benchWait([](MainController* c, GoodsCategoryInfoEntity cat) -> QCoro::Task<bool> {
            auto set = c->setCategoryActionId(std::move(cat));
            co_await std::move(set);
            // benchWait keeps the result in a std::optional<T>, which cannot hold void, so the
            // wrapper returns a bool.
            co_return true;
        }(s.controller, c));
        s.draw();
        const double elapsed = double(t.nsecsElapsed()) / 1e6;
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    state.counters["tiles"] = double(s.page->grid()->model()->rowCount());
    report(state, ms, "switch category");
}

void BM_NextPage(benchmark::State& state)
{
    Screen& s = screen();
    // Selects the empty category before any timing, whichever one the previous benchmark left.
    benchWait([](MainController* c) -> QCoro::Task<bool> {
        auto all = c->setCategoryActionId(GoodsCategoryInfoEntity());
        co_await std::move(all);
        co_return true;
    }(s.controller));
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchWait([](MainController* c) -> QCoro::Task<bool> {
            auto next = c->getGoodsList();
            co_await std::move(next);
            co_return true;
        }(s.controller));
        s.draw();
        const double elapsed = double(t.nsecsElapsed()) / 1e6;
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    state.counters["tiles"] = double(s.page->grid()->model()->rowCount());
    report(state, ms, "next page");
}
} // namespace

BENCHMARK(BM_SwitchCategory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_NextPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Screen is a static and outlives main, but a widget has to go while the QApplication still
// exists, so the page is deleted in this callback.
int main(int argc, char** argv) { return benchScreenMain(argc, argv, [] { delete screen().page; }); }
