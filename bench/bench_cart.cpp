// Ringing up a long order on a big catalogue, as the cashier screen does it on the user-interface
// thread: a signed-in till with 100,000 goods stored, 200 different goods added one by one, each
// add with the recomputation of the whole order. The figures to watch are the median time per add
// and the time of the adds at 200 lines (goal: under 2 ms, so a scan never waits).
#include "controller/cashier/main_controller.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "utils/async_utils.h"
#include "bench_till.h"
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <string>

namespace {

constexpr int catalogue = 100000;
constexpr int lines = 200;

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
                                                                    {"barCode", "69" + std::to_string(10000000 + i)},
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_AddGoodsTo200Lines(benchmark::State& state)
{
    Till till;
    std::vector<double> each, last;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Till::runTask(till.controller->initOrder());
        state.ResumeTiming();
        for (int i = 0; i < lines; ++i) {
            // Spread over the catalogue, a different goods each time.
            const GoodsInfoEntity& g = till.goods[size_t((i * 487 + round * 31) % catalogue)];
            const auto t0 = std::chrono::steady_clock::now();
            Till::runTask(till.controller->addOrderByGoods(g));
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            each.push_back(ms);
            if (i >= lines - 10)
                last.push_back(ms);
        }
        ++round;
        state.PauseTiming();
        if (till.controller->state.actionOrder.get().cartList.size() != size_t(lines))
            state.SkipWithError("the order does not hold 200 lines");
        // The debounced writes (LED, saved counter order) of this round.
        till.clock->advance(MainController::debounceMs);
        state.ResumeTiming();
    }
    state.counters["median_ms_per_add"] = median(each);
    state.counters["median_ms_at_200_lines"] = median(last);
    state.counters["catalogue"] = catalogue;
}
BENCHMARK(BM_AddGoodsTo200Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
