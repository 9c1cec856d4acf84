// Recomputing a large order: 200 lines (some member-priced, some take-away with pack fees and
// recipes), 20 promotions of the five kinds in force (scoped by goods, by category and to the
// whole order, all stacking), an amount coupon and a whole-order discount spread over the lines.
// The figure is the median time per recompute (goal: under 300 us). Run with: bash scripts/bench.sh calc
#include "model/order_entity.h"
#include "utils/order_calc/order_calc_utils.h"
#include "bench_promotions.h"
#include "bench_verdict.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <QCoreApplication>
#include <string>

namespace {

OrderEntity bigOrder()
{
    Json cart = Json::array();
    for (int i = 0; i < 200; ++i) {
        Json l = {{"id", "line" + std::to_string(i)},
                  {"barCode", "B" + std::to_string(i % 40)},
                  {"categoryId", "c" + std::to_string(i % 8) + ".s" + std::to_string(i % 3)},
                  {"originPrice", 3.5 + (i % 17) * 1.25},
                  {"costPrice", 1.2 + (i % 5)},
                  {"number", 1 + i % 4},
                  {"isTakeaway", i % 5 == 0 ? 1 : 0},
                  {"packFee", 0.5},
                  {"totalRecipePrice", i % 7 == 0 ? 2.0 : 0.0}};
        if (i % 3 == 0)
            l["memberPrice"] = 3.0 + (i % 17);
        cart.push_back(l);
    }
    Json order = {{"cartList", cart},
                  {"memberSnap", {{"discountType", "member"}, {"levelId", "L1"}}},
                  {"couponInfo", Json::array({{{"id", "cp1"}, {"title", "满100减10"}, {"amount", 10}, {"limitAmount", 100}}})},
                  {"discountAmountList", Json::array({{{"id", "discount"}, {"type", "discount"}, {"name", "折扣"}, {"amount", -12.5}}})}};
    return OrderEntity::fromJson(order);
}

// Each round recomputes the order with the promotions in force and without any, so both meet the
// same load; the baseline is the recompute without promotions.
void BM_RecomputeLargeOrder(benchmark::State& state)
{
    const auto promos = benchPromotions([](int n) { return "B" + std::to_string(n); });
    OrderCalcContext ctx;
    ctx.decimalsDigits = 2;
    for (const auto& p : promos)
        ctx.promotions.push_back(&p);
    OrderCalcContext plain;
    plain.decimalsDigits = 2;
    OrderEntity order = bigOrder();
    OrderEntity bare = bigOrder();
    if (!OrderCalcUtils::orderCalc(order, ctx) || !OrderCalcUtils::orderCalc(bare, plain)) {
        state.SkipWithError("the order did not compute");
        benchVerdict().failed("calc", "the order did not compute");
        return;
    }
    std::vector<double> with, without;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(OrderCalcUtils::orderCalc(order, ctx));
        with.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(OrderCalcUtils::orderCalc(bare, plain));
        without.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["lines"] = double(order.cartList.size());
    state.counters["entries"] = double(order.discountAmountList.size());
    state.counters["with_us"] = benchMedian(with);
    state.counters["without_us"] = benchMedian(without);
    benchVerdict().figureBelow("calc: 200-line recompute, 20 promotions (median)", benchMedian(with), "us", "the same order, no promotion",
                               benchMedian(without), 300);
}
BENCHMARK(BM_RecomputeLargeOrder)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return benchVerdict().finish();
}
