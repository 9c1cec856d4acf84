// The figures of a busy shift, as the shift page computes them on the user-interface thread:
// 2,000 orders (3 payments and 2 discounts each, one in ten a refund), 200 top-ups and 10,000
// goods-sales rows over 300 SKUs. The figure to watch is the median time per computation.
#include "controller/handover/handover_figures.h"
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <string>

namespace {

HandoverFigures::Inputs busyShift()
{
    HandoverFigures::Inputs in;
    const char* kinds[] = {"cash", "wechatPay", "aliPay", "bank", "deposit", "cloudQkPay"};
    for (int i = 0; i < 2000; ++i) {
        const bool refund = i % 10 == 9;
        const double sign = refund ? -1 : 1;
        Json payments = Json::array();
        for (int k = 0; k < 3; ++k) {
            const char* kind = kinds[(i + k) % 6];
            payments.push_back({{"payType", kind}, {"payTypeId", std::string("pt-") + kind}, {"payName", kind},
                                {"amount", sign * (3.15 + (i % 37) * 0.7 + k)}, {"isIdeal", k == 2 ? 0 : 1}, {"status", 1}});
        }
        Json order = {{"id", "o" + std::to_string(i)},
                      {"status", refund ? "refund" : "closed"},
                      {"payAmount", refund ? 0.0 : 12.45 + (i % 37) * 2.1},
                      {"refundAmount", refund ? -(12.45 + (i % 37) * 2.1) : 0.0},
                      {"paymentList", payments},
                      {"discountAmountList", Json::array({{{"type", "wipeZero"}, {"amount", 0.05 * (i % 9)}},
                                                          {{"type", i % 2 ? "memberDiscount" : "coupon"}, {"amount", 1.5 + i % 4}}})}};
        if (i % 3 == 0)
            order["memberId"] = "m" + std::to_string(i % 50);
        in.orders.push_back(OrderEntity::fromJson(order));
    }
    for (int i = 0; i < 200; ++i) {
        const Json r = {{"id", "mc" + std::to_string(i)},
                        {"payAmount", 100 + i},
                        {"paymentList", Json::array({{{"payType", i % 2 ? "bank" : "cash"}, {"payTypeId", i % 2 ? "pt-bank" : "pt-cash"},
                                                      {"amount", 100 + i}, {"isIdeal", 1}}})}};
        (i % 4 ? in.recharges : in.cardRecharges).push_back(MemberChargeRecordEntity::fromJson(r));
    }
    for (int i = 0; i < 10000; ++i) {
        const bool back = i % 11 == 10;
        in.statistics.push_back(SaleStatisticInfoEntity::fromJson({{"id", "s" + std::to_string(i)},
                                                                  {"skuId", "sku" + std::to_string(i % 300)},
                                                                  {"name", "商品" + std::to_string(i % 300)},
                                                                  {"isGive", i % 23 == 0 ? 1 : 0},
                                                                  {"number", back ? -1.0 : 1.0 + (i % 3) * 0.5},
                                                                  {"price", (back ? -1 : 1) * (8.8 + (i % 13) * 1.1)}}));
    }
    return in;
}

void BM_ShiftFigures(benchmark::State& state)
{
    const HandoverFigures::Inputs in = busyShift();
    HandoverFigures::Context context;
    context.id = QStringLiteral("bench");
    context.startTime = 1;
    context.endTime = 2;
    size_t goods = 0;
    for (auto _ : state) {
        auto r = HandoverFigures::compute(in, context);
        goods = r.record.productList.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["orders"] = double(in.orders.size());
    state.counters["goods"] = double(goods);
}
BENCHMARK(BM_ShiftFigures)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
