// The stock-in tab on the shared catalogue of 100,000 goods, all with stock management: a
// category tapped in its column, timed from the tap to the goods grid drawn again; and the
// search's drop-down, timed from the debounce firing to the drop-down drawn, for a name and for
// a bar code. Goal: each median under 20 ms. A name that only a dozen goods hold is shown beside
// them without a goal: its search reads every goods' search words.
// Run with: bash scripts/bench.sh stock
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_grid_view.h"
#include "components/goods/category_column.h"
#include "controller/cashier/main_controller.h"
#include "controller/stock/main_stock_controller.h"
#include "page/stock/main_stock_in.h"
#include "bench_catalogue.h"
#include "bench_hold_probe.h"
#include "bench_painted.h"
#include "bench_screen_main.h"
#include "bench_till.h"
#include "bench_verdict.h"
#include "bench_wait.h"
#include "sql/service/goods_sql_service.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>
#include <functional>
#include <benchmark/benchmark.h>

namespace {
constexpr double kGoalMs = 20;

struct Till : BenchTill {
    MainStockController* stock = nullptr;
    MainStockIn* tab = nullptr;

    Till()
    {
        Catalogue catalogue;
        for (GoodsInfoEntity& g : catalogue.goods)
            g.isStock = 1;
        catalogue.store();
        auto& reg = Registry::instance();
        reg.put(std::make_shared<MainController>());
        stock = reg.put(std::make_shared<MainStockController>());
        turnUntil([this] { return !stock->state.categoryList.get().empty(); });
        tab = new MainStockIn();
        tab->resize(1700, 960);
        tab->show();
        turnUntil([this] { return tab->grid()->model()->rowCount() > 0; });
        QCoreApplication::processEvents();
    }
    ~Till() { delete tab; }
};

Till* g_till = nullptr;
Till& till()
{
    if (!g_till)
        g_till = new Till();
    return *g_till;
}

// The baseline, in the same run: a page of a category's stock goods read from the database alone.
double g_readMs = 0;

void BM_ReadStockPage(benchmark::State& state)
{
    Till& t = till();
    const auto categories = t.stock->state.categoryList.get();
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        const QString tree = categories[size_t(i++ * 7) % categories.size()].tree;
        QElapsedTimer timer;
        timer.start();
        GoodsSqlService sql;
        benchmark::DoNotOptimize(benchWait(sql.getOpenStockList(1, tree)));
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.SetIterationTime(ms.back() / 1000);
    }
    g_readMs = benchMedian(ms);
    state.counters["median_ms"] = g_readMs;
}

// judged: the figure has the goal; else it is only shown.
void report(benchmark::State& state, const std::string& what, const std::vector<double>& ms, const std::vector<double>& held, bool judged = true)
{
    if (ms.empty())
        return;
    state.counters["median_ms"] = benchMedian(ms);
    state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters["held_max_ms"] = *std::max_element(held.begin(), held.end());
    if (judged)
        benchVerdict().figureBelow(what, benchMedian(ms), "ms", "a page of stock goods read alone", g_readMs, kGoalMs);
}

void BM_CategoryTap(benchmark::State& state)
{
    Till& t = till();
    QWidget* grid = t.tab->grid()->listView()->viewport();
    Painted painted;
    painted.watch(grid);
    std::vector<double> ms, held;
    int i = 0;
    for (auto _ : state) {
        const QList<QPushButton*> rows = t.tab->categories()->rows();
        QPushButton* row = rows[(i++ * 7) % rows.size()];
        const QString before = t.stock->state.selectedCategory.get().id;
        painted.forget();
        HoldProbe probe;
        QElapsedTimer timer;
        timer.start();
        probe.start();
        row->click();
        const bool ok = turnUntil([&] {
            const PageLoadState st = t.stock->goodsPages.state.get();
            return t.stock->state.selectedCategory.get().id != before && !st.refreshing && t.tab->grid()->model()->rowCount() > 0;
        });
        QCoreApplication::processEvents();
        if (!painted.painted())
            grid->repaint();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        held.push_back(probe.stopMs());
        if (!ok) {
            state.SkipWithError("the category's goods did not come");
            benchVerdict().failed("stock: category tap", "the goods did not come within 5 s");
            return;
        }
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    report(state, "stock: a category tap on the stock-in tab, to the grid drawn", ms, held);
}

// The search runs when its debounce fires (the clock moved past it); timed from there to the
// drop-down drawn with its rows.
void searches(benchmark::State& state, const std::string& what, std::function<QString(int)> text, bool judged = true)
{
    Till& t = till();
    QScrollArea* results = t.tab->results();
    Painted painted;
    painted.watch(results->viewport());
    std::vector<double> ms, held;
    int i = 0;
    for (auto _ : state) {
        t.stock->clearSearch();
        turnUntil([&] { return !results->isVisible(); });
        const QString typed = text(i++);
        t.stock->localMarketSearchGoods(typed);
        painted.forget();
        HoldProbe probe;
        QElapsedTimer timer;
        timer.start();
        probe.start();
        t.clock->advance(MainStockController::kSearchDelayMs);
        const bool ok = turnUntil([&] { return results->isVisible() && !t.tab->resultRows().isEmpty(); });
        QCoreApplication::processEvents();
        if (!painted.painted())
            results->viewport()->repaint();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        held.push_back(probe.stopMs());
        if (!ok) {
            state.SkipWithError("the drop-down did not show");
            benchVerdict().failed(what, "the drop-down did not show within 5 s");
            return;
        }
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    report(state, what, ms, held, judged);
}

// A name as a cashier starts typing it: the first page of its many goods.
void BM_SearchName(benchmark::State& state)
{
    searches(state, "stock: the drop-down of a name search, from the debounce to drawn",
             [](int i) { return QStringLiteral("商品%1").arg(12 + i * 37 % 88); });
}

// A name that a dozen goods of the 100,000 hold: the search words are read to the end (the
// catalogue's search, as the selling screen's, has no index for a word inside a text). Shown, no goal.
void BM_SearchRareName(benchmark::State& state)
{
    searches(state, "stock: the drop-down of a rare name", [](int i) { return QStringLiteral("商品%1").arg(1000 + i * 3917 % 90000); }, false);
}

void BM_SearchBarCode(benchmark::State& state)
{
    searches(state, "stock: the drop-down of a bar code, from the debounce to drawn",
             [](int i) { return catalogueGoods(i * 3301 % kCatalogueGoods).skuList.front().barCode.value_or(QString()); });
}
} // namespace

BENCHMARK(BM_ReadStockPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_CategoryTap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SearchName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SearchRareName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SearchBarCode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv) { return benchScreenMain(argc, argv, [] { delete g_till; }); }
