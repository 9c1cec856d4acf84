// Ringing up a long order on a big catalogue, as the cashier screen does it on the user-interface
// thread: a signed-in till with 100,000 goods stored and 20 promotions in force, 200 different
// goods scanned one by one, each scan a look-up of its bar code in the stored catalogue and the
// add with the recomputation of the whole order. The figure is the median time of the scans at
// 200 lines (goal: under 2 ms, so a scan never waits), beside the scans of the first ten lines.
// Run with: bash scripts/bench.sh cart
#include "controller/cashier/main_controller.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "sql/service/sale_promotion_sql_service.h"
#include "utils/async_utils.h"
#include "bench_promotions.h"
#include "bench_till.h"
#include "bench_verdict.h"
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <string>

namespace {

constexpr int catalogue = 100000;
constexpr int lines = 200;

// Goods i spread over the catalogue, a different one for each of the 200 lines of a round.
int goodsIndex(int line, int round) { return (line * 487 + round * 31) % catalogue; }

std::string barCodeAt(int i) { return "69" + std::to_string(10000000 + i); }

GoodsInfoEntity goodsAt(int i)
{
    const std::string id = "g" + std::to_string(i);
    const double price = 1.5 + (i % 97) * 0.35;
    return GoodsInfoEntity::fromJson(Json{{"id", id},
                                          {"name", "商品" + std::to_string(i)},
                                          {"shopId", "s1001"},
                                          {"isShowCash", 1},
                                          {"categoryId", "c" + std::to_string(i % 40)},
                                          {"spuCode", "SPU" + std::to_string(100000 + i)},
                                          {"skuList", Json::array({{{"id", id + "-s"},
                                                                    {"productId", id},
                                                                    {"barCode", barCodeAt(i)},
                                                                    {"salePrice", price},
                                                                    {"memberPrice", price - 0.5}}})}});
}

// The benchmarks' till with the catalogue stored.
struct Till : BenchTill {
    MainController* controller = nullptr;
    std::vector<GoodsInfoEntity> goods;

    Till()
    {
        goods.reserve(catalogue);
        std::vector<GoodsInfoSkuList> skus;
        for (int i = 0; i < catalogue; ++i) {
            goods.push_back(goodsAt(i));
            skus.push_back(goods.back().skuList.front());
        }
        GoodsSqlService goodsSql;
        runTask(goodsSql.batchAddByList(goods));
        GoodsSkuSqlService skuSql;
        runTask(skuSql.batchAddByMap(skus));
        // Some product-scoped promotions name goods of the first round.
        SalePromotionSqlService promotionSql;
        runTask(promotionSql.batchAddByList(benchPromotions([](int n) { return barCodeAt(goodsIndex(n, 0)); })));
        controller = Registry::instance().put(std::make_shared<MainController>());
        clock->settle();
    }

    template <class T> static T runTask(QCoro::Task<T> t)
    {
        std::optional<T> out;
        bool done = false;
        spawn([](QCoro::Task<T> t, std::optional<T>* out, bool* done) -> QCoro::Task<void> {
            *out = co_await std::move(t);
            *done = true;
        }(std::move(t), &out, &done), "bench");
        while (!done)
            QCoreApplication::processEvents();
        return *out;
    }
    static void runTask(QCoro::Task<void> t)
    {
        bool done = false;
        spawn([](QCoro::Task<void> t, bool* done) -> QCoro::Task<void> {
            co_await std::move(t);
            *done = true;
        }(std::move(t), &done), "bench");
        while (!done)
            QCoreApplication::processEvents();
    }
};

void BM_ScanTo200Lines(benchmark::State& state)
{
    Till till;
    if (till.controller->getCheckSuccessSalePromotion().size() != 20) {
        state.SkipWithError("the promotions are not in force");
        benchVerdict().failed("cart", "the 20 promotions are not in force");
        return;
    }
    std::vector<double> each, first, last;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Till::runTask(till.controller->initOrder());
        state.ResumeTiming();
        for (int i = 0; i < lines; ++i) {
            const QString code = QString::fromStdString(barCodeAt(goodsIndex(i, round)));
            const auto t0 = std::chrono::steady_clock::now();
            Till::runTask(till.controller->searchGoodsByCode(code));
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            each.push_back(ms);
            if (i < 10)
                first.push_back(ms);
            if (i >= lines - 10)
                last.push_back(ms);
        }
        ++round;
        state.PauseTiming();
        const OrderEntity& order = till.controller->state.actionOrder.get();
        if (order.cartList.size() != size_t(lines)) {
            state.SkipWithError("the order does not hold 200 lines");
            benchVerdict().failed("cart", "the order holds " + std::to_string(order.cartList.size()) + " lines, not 200");
            return;
        }
        if (order.discountAmountList.empty()) {
            state.SkipWithError("no promotion took effect");
            benchVerdict().failed("cart", "no promotion took effect on the order");
            return;
        }
        // The debounced writes (LED, saved counter order) of this round.
        till.clock->advance(MainController::debounceMs);
        state.ResumeTiming();
    }
    state.counters["median_ms_per_scan"] = benchMedian(each);
    state.counters["median_ms_at_200_lines"] = benchMedian(last);
    state.counters["catalogue"] = catalogue;
    benchVerdict().figureBelow("cart: scan and add at 200 lines, 100,000 goods, 20 promotions (median)", benchMedian(last), "ms",
                               "the first ten lines", benchMedian(first), 2);
}
BENCHMARK(BM_ScanTo200Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The registry's objects go while the application can still deliver their last events.
    Registry::instance().clear();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return benchVerdict().finish();
}
