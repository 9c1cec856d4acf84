// Recomputing a large order: 200 lines (some member-priced, some take-away with pack fees and
// recipes), 20 promotions of the five kinds in force (scoped by goods, by category and to the
// whole order, all stacking), an amount coupon and a whole-order discount spread over the lines.
// The figure to watch is the median time per recompute.
#include "model/order_entity.h"
#include "model/sale_promotion_entity.h"
#include "utils/order_calc/order_calc_utils.h"
#include <benchmark/benchmark.h>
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

std::vector<SalePromotionEntity> promotions()
{
    std::vector<SalePromotionEntity> out;
    const Json stack = {{"coupon", 1}, {"order", 1}, {"memberPrice", 1}};
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k);
        Json goods = Json::array();
        for (int j = 0; j < 5; ++j)
            goods.push_back({{"barCode", "B" + std::to_string(k * 10 + j)}});
        const Json category = Json::array({{{"id", "c" + n}}});
        out.push_back(SalePromotionEntity::fromJson({{"id", "sd" + n}, {"title", "折扣" + n}, {"discountType", "saleDiscount"},
                                                      {"specifyType", "ratio"}, {"discountRatio", 0.9}, {"overlying", stack},
                                                      {"relationType", "product"}, {"relationSnap", goods}}));
        out.push_back(SalePromotionEntity::fromJson({{"id", "iv" + n}, {"title", "第二件半价" + n}, {"discountType", "intervalDiscount"},
                                                      {"specifyType", "ratio"}, {"discountRatio", 0.5}, {"minNumberPerOrder", 2},
                                                      {"isCycle", 1}, {"overlying", stack}, {"relationType", "category"},
                                                      {"relationSnap", category}}));
        out.push_back(SalePromotionEntity::fromJson(
            {{"id", "rd" + n}, {"title", "满减" + n}, {"discountType", "reduction"}, {"overlying", stack},
             {"relationType", k == 0 ? "all" : "category"}, {"relationSnap", category},
             {"conditionRules", Json::array({{{"limitAmount", 50}, {"discountAmount", 5}}, {{"limitAmount", 200}, {"discountAmount", 25}}})}}));
        out.push_back(SalePromotionEntity::fromJson(
            {{"id", "pd" + n}, {"title", "商品优惠" + n}, {"discountType", "productDiscount"}, {"overlying", stack},
             {"relationType", "product"}, {"relationSnap", goods},
             {"conditionRules", Json::array({{{"minNumberPerOrder", 2}, {"discountRatio", 0.95}}})}}));
        out.push_back(SalePromotionEntity::fromJson({{"id", "cf" + n}, {"title", "低价赠" + n}, {"discountType", "cheapFree"},
                                                      {"minNumberPerOrder", 3}, {"giveNumber", 1}, {"overlying", stack},
                                                      {"relationType", k == 0 ? "all" : "category"}, {"relationSnap", category}}));
    }
    return out;
}

void BM_RecomputeLargeOrder(benchmark::State& state)
{
    const auto promos = promotions();
    OrderCalcContext ctx;
    ctx.decimalsDigits = 2;
    for (const auto& p : promos)
        ctx.promotions.push_back(&p);
    OrderEntity order = bigOrder();
    if (!OrderCalcUtils::orderCalc(order, ctx)) {
        state.SkipWithError("the order did not compute");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(OrderCalcUtils::orderCalc(order, ctx));
    }
    state.counters["lines"] = double(order.cartList.size());
    state.counters["entries"] = double(order.discountAmountList.size());
}
BENCHMARK(BM_RecomputeLargeOrder)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
