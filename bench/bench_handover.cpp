// The shift page of a busy shift: 2,000 orders (five lines, 3 payments and 2 discounts each, one
// in ten a refund), 200 top-ups and 10,000 goods-sales rows over 300 SKUs stored in the till's
// database, read and summed as the page does it (MainController::createHandoverWorkData). The
// figure is the longest the user-interface thread is held without turning its event loop during
// that (goal: under 50 ms); the baseline is the figures alone, computed from records in memory.
// Run with: bash scripts/bench.sh handover
#include "controller/cashier/main_controller.h"
#include "controller/handover/handover_figures.h"
#include "sql/service/member_card_charge_record_sql_service.h"
#include "sql/service/member_charge_record_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql/sql_database.h"
#include "bench_hold_probe.h"
#include "bench_till.h"
#include "bench_verdict.h"
#include "bench_wait.h"
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <string>

namespace {

// Builds the shift from the loop indexes alone, with no random part, so each run measures the same
// records. The Json maps go through the entities' own fromJson, and the result serves twice:
// store() writes it to the database and the benchmark computes figures from it directly.
HandoverFigures::Inputs busyShift()
{
    HandoverFigures::Inputs in;
    const char* kinds[] = {"cash", "wechatPay", "aliPay", "bank", "deposit", "cloudQkPay"};
    // Order i takes its kind, amounts and members from remainders of i. Orders 9, 19, 29 and so on
    // are refunds, 200 of the 2,000, and their payments carry a minus sign.
    for (int i = 0; i < 2000; ++i) {
        const bool refund = i % 10 == 9;
        const double sign = refund ? -1 : 1;
        Json payments = Json::array();
        for (int k = 0; k < 3; ++k) {
            // The three payments of an order take neighbouring kinds and wrap round: order 4 gets
            // deposit, cloudQkPay and cash. The third one (k == 2) is the one with isIdeal 0.
            const char* kind = kinds[(i + k) % 6];
            payments.push_back({{"payType", kind}, {"payTypeId", std::string("pt-") + kind}, {"payName", kind},
                                {"amount", sign * (3.15 + (i % 37) * 0.7 + k)}, {"isIdeal", k == 2 ? 0 : 1}, {"status", 1}});
        }
        Json lines = Json::array();
        for (int l = 0; l < 5; ++l)
            lines.push_back({{"id", "o" + std::to_string(i) + "-l" + std::to_string(l)}, {"name", "商品" + std::to_string((i + l) % 300)},
                             {"productId", "g" + std::to_string((i + l) % 300)}, {"skuId", "sku" + std::to_string((i + l) % 300)},
                             {"number", 1 + l % 2}, {"salePrice", 8.8 + l}, {"originPrice", 8.8 + l}, {"totalPrice", (8.8 + l) * (1 + l % 2)}});
        // The order's amount is the sum of its three payments, so change both formulas together: 3
        // x 3.15 + (0 + 1 + 2) = 12.45, and 3 x 0.7 = 2.1 per step of i % 37. Order 0 pays 3.15 +
        // 4.15 + 5.15 = 12.45. Refund order 9 has -9.45 - 10.45 - 11.45 = -31.35, which stands in
        // refundAmount while payAmount is 0.
        Json order = {{"id", "o" + std::to_string(i)},
                      {"orderNo", "NO" + std::to_string(100000 + i)},
                      {"shopId", "s1001"},
                      {"terminalId", "t1"},
                      {"cashierId", "c1001"},
                      {"createdAt", 1000 + i},
                      {"paidTime", 1000 + i},
                      {"updatedAt", 1000 + i},
                      {"cartList", lines},
                      {"status", refund ? "refund" : "closed"},
                      {"payAmount", refund ? 0.0 : 12.45 + (i % 37) * 2.1},
                      {"refundAmount", refund ? -(12.45 + (i % 37) * 2.1) : 0.0},
                      {"paymentList", payments},
                      {"discountAmountList", Json::array({{{"type", "wipeZero"}, {"amount", 0.05 * (i % 9)}},
                                                          {{"type", i % 2 ? "memberDiscount" : "coupon"}, {"amount", 1.5 + i % 4}}})}};
        // Every third order belongs to one of 50 members; the others have no memberId key at all,
        // rather than an empty one.
        if (i % 3 == 0)
            order["memberId"] = "m" + std::to_string(i % 50);
        in.orders.push_back(OrderEntity::fromJson(order));
    }
    // The conditional at the end picks the list to append to: i % 4 == 0 goes to cardRecharges (50
    // records), the rest to recharges (150). As those 50 have even numbers, they are all paid in
    // cash, while recharges holds 100 by bank and 50 in cash.
    for (int i = 0; i < 200; ++i) {
        const Json r = {{"id", "mc" + std::to_string(i)},
                        {"orderNo", "CZ" + std::to_string(100000 + i)},
                        {"memberId", "m" + std::to_string(i % 50)},
                        {"memberSnap", {{"name", "会员" + std::to_string(i % 50)}}},
                        {"amount", 100 + i},
                        {"remark", ""},
                        {"cashierId", "c1001"},
                        {"cashierSnap", {{"name", "王晓明"}}},
                        {"status", 1},
                        {"terminalId", "t1"},
                        {"terminalSnap", {{"name", "一号收银台"}}},
                        {"updatedAt", 1000 + i},
                        {"createdAt", 1000 + i},
                        {"payAmount", 100 + i},
                        {"paymentList", Json::array({{{"payType", i % 2 ? "bank" : "cash"}, {"payTypeId", i % 2 ? "pt-bank" : "pt-cash"},
                                                      {"amount", 100 + i}, {"isIdeal", 1}}})}};
        (i % 4 ? in.recharges : in.cardRecharges).push_back(MemberChargeRecordEntity::fromJson(r));
    }
    for (int i = 0; i < 10000; ++i) {
        // Rows 10, 21, 32 and so on are goods taken back, with both number and price negative: row
        // 10 has number -1 and price -(8.8 + 10 x 1.1) = -19.8. The other rows have number 1, 1.5
        // or 2.
        const bool back = i % 11 == 10;
        in.statistics.push_back(SaleStatisticInfoEntity::fromJson({{"id", "s" + std::to_string(i)},
                                                                  {"skuId", "sku" + std::to_string(i % 300)},
                                                                  {"name", "商品" + std::to_string(i % 300)},
                                                                  {"typeEnum", "normal"},
                                                                  {"isGive", i % 23 == 0 ? 1 : 0},
                                                                  {"number", back ? -1.0 : 1.0 + (i % 3) * 0.5},
                                                                  {"price", (back ? -1 : 1) * (8.8 + (i % 13) * 1.1)}}));
    }
    return in;
}

// The shift stored in the till's database, as the page finds it.
void store(const HandoverFigures::Inputs& in)
{
    // All 12,200 records go in under one transaction, from the same inputs that the baseline uses,
    // so the page and the baseline work on equal data. This runs before any timing starts.
    SqlDatabase::current().connection().transaction([&] {
        const OrderSqlService orders;
        for (const auto& o : in.orders)
            orders.insertIn(o);
        const MemberChargeRecordSqlService charges;
        for (const auto& r : in.recharges)
            charges.insertIn(r);
        const MemberCardChargeRecordSqlService cards;
        for (const auto& r : in.cardRecharges)
            cards.insertIn(r);
        const SaleStatisticSqlService statistics;
        for (const auto& r : in.statistics)
            statistics.insertIn(r);
    });
}

// Each round times the figures alone and then the whole page, so both meet the same load. The
// probe gives the longest hold, the timer the whole duration; the verdict judges the hold, because
// a long read does no harm as long as the event loop keeps turning.
void BM_ShiftPage(benchmark::State& state)
{
    BenchTill till;
    const HandoverFigures::Inputs in = busyShift();
    store(in);
    // The shift began before its orders, as the sign-in stores it; without it the screen starts
    // a new shift now, which holds none of them.
    PreferenceUtils::instance().saveInteger(PreferencesKey::workStartTime, 1);
    // The registry keeps the controller alive and main is only a borrowed pointer, valid until the
    // registry is cleared at the end of the program. The shift's start is saved before this, so
    // the controller finds it whenever it reads it.
    auto* main = Registry::instance().put(std::make_shared<MainController>());
    till.clock->settle();
    HandoverFigures::Context context;
    context.id = QStringLiteral("bench");
    context.startTime = 1;
    context.endTime = 2;
    HoldProbe probe;
    // One value per round, in milliseconds.
    std::vector<double> held, whole, alone;
    size_t orders = 0;
    for (auto _ : state) {
        // The figures alone, from records in memory.
        QElapsedTimer t;
        t.start();
        auto r = HandoverFigures::compute(in, context);
        alone.push_back(double(t.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(r);
        // The page's reads and figures.
        t.restart();
        probe.start();
        // The controller is passed as a parameter, which the coroutine copies into its own frame;
        // a capture would live in the lambda object instead. The result is empty when the page
        // could not make its figures.
        auto record = benchWait([](MainController* m) -> QCoro::Task<std::optional<HandoverWorkRecordEntity>> {
            auto data = m->createHandoverWorkData();
            co_return co_await std::move(data);
        }(main));
        // Stop the probe right after the wait: any work put between them would count as part of
        // the hold. Its last turn of the event loop falls inside the whole time read next.
        held.push_back(probe.stopMs());
        whole.push_back(double(t.nsecsElapsed()) / 1e6);
        // A failed round ends the benchmark before the medians, and the failure is put in the
        // verdict too, so that the exit status can show it.
        if (!record) {
            state.SkipWithError("the shift's figures failed");
            benchVerdict().failed("handover", "the shift's figures failed");
            return;
        }
        orders = size_t(record->totalOrderNumber);
    }
    state.counters["orders"] = double(orders);
    state.counters["whole_ms"] = benchMedian(whole);
    state.counters["held_ms"] = benchMedian(held);
    state.counters["figures_alone_ms"] = benchMedian(alone);
    // Guards the measurement itself: a page that found only some of the orders would have less to
    // read and sum, and its short hold would look like a good result.
    if (orders != in.orders.size())
        benchVerdict().failed("handover", "the page counted " + std::to_string(orders) + " orders of 2,000");
    benchVerdict().figureBelow("handover: the shift page's reads + figures, longest hold of the user-interface thread", benchMedian(held),
                               "ms", "the figures alone, from memory", benchMedian(alone), 50);
}
// With a fixed count the library does not call the function again and again to find one, so the
// database is filled once and the verdict gets one figure.
BENCHMARK(BM_ShiftPage)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The controller goes while the application still exists, so that events posted during its
    // destruction can be delivered.
    Registry::instance().clear();
    QCoreApplication::sendPostedEvents();
    // Outside a running event loop a plain sendPostedEvents() leaves deleteLater() objects alone,
    // so their events are asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return benchVerdict().finish();
}
