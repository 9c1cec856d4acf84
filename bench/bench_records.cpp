// Reading and writing 100,000 goods records with two SKUs each, beside the JSON library's own
// parse and dump of the same text: the records' share is the converter's own work (goal: at
// most half the library's). Run with: bash scripts/bench.sh records
#include "model/goods_info_entity.h"
#include "bench_verdict.h"
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// KV_BENCH_GOODS sets a smaller catalogue (a profiler's run).
const int kGoods = qEnvironmentVariableIsSet("KV_BENCH_GOODS") ? qEnvironmentVariableIntValue("KV_BENCH_GOODS") : 100000;

// Makes goods i as a Json map with its two SKUs, wholly from i, so each run converts the same
// text. Nulls, whole numbers, fractions, texts and nested lists are mixed, which makes the
// converter go through its different kinds of field.
Json sampleGoods(int i)
{
    const std::string id = "g" + std::to_string(i);
    Json skus = Json::array();
    for (int k = 0; k < 2; ++k) {
        const std::string sid = id + "s" + std::to_string(k);
        // The bar code is 69 followed by eleven digits, and i * 2 + k keeps it unique: goods 5
        // with k = 1 gives 6910000000011. The LL is needed because the number does not fit a
        // 32-bit int.
        skus.push_back(Json{{"id", sid},
                            {"barCode", "69" + std::to_string(10000000000LL + i * 2 + k)},
                            {"productId", id},
                            {"originPrice", 12.5 + k},
                            {"firstShared", nullptr},
                            {"secondShared", nullptr},
                            {"costPrice", 6.0},
                            {"memberPrice", 11.0 + k},
                            {"memberPrice2", 10.5},
                            {"memberPrice3", nullptr},
                            {"memberPrice4", nullptr},
                            {"salePrice", 12.5 + k},
                            {"stockNumber", 120.0},
                            {"pauseNumber", nullptr},
                            {"isExtendUnit", 0},
                            {"defaultUnit", k == 0 ? 1 : 0},
                            {"skuUnitName", k == 0 ? "杯" : "大杯"},
                            {"skuUnitRatio", 1.0},
                            {"specSnap", k == 0 ? "中杯" : "大杯"},
                            {"coverImg", nullptr},
                            {"createdAt", 1716177600000LL}});
    }
    // The goods' stock of 240 is the sum of its two SKUs' 120. It is written as a whole number and
    // theirs as a fraction, which the JSON library keeps as different types.
    return Json{{"id", id},
                {"categoryId", "c1.c11"},
                {"categoryCode", "0101"},
                {"unitName", "杯"},
                {"strategyId", nullptr},
                {"shopId", "s1001"},
                {"name", "珍珠奶茶" + std::to_string(i)},
                {"lowPrice", 12.5},
                {"packFee", 1.0},
                {"lowMemberPrice", 11.0},
                {"coverImg", "http://img.example/" + id + ".png"},
                {"images", Json::array({"http://img.example/" + id + "-1.png"})},
                {"searchWord", "珍珠奶茶|zznc|SPU" + std::to_string(i)},
                {"tips", nullptr},
                {"status", 1},
                {"typeEnum", "sku"},
                {"isStock", 1},
                {"isMulUnit", 0},
                {"isPauseSale", 0},
                {"pauseNumber", 0.0},
                {"enableLabel", 1},
                {"isDel", 0},
                {"salesNumber", 35.0},
                {"stockNumber", 240},
                {"description", nullptr},
                {"pluCode", nullptr},
                {"skuList", skus},
                {"skuSnap", Json::array({{{"name", "规格"}, {"value", "中杯,大杯"}}})},
                {"spuCode", "SPU" + std::to_string(i)},
                {"groupSnap", Json::array()},
                {"recipeInfoMap", Json::array({{{"id", "rp1"}, {"content", Json::array({"rp1a", "rp1b"})}}})},
                {"sort", i},
                {"isShowMall", 1},
                {"isShowCash", 1},
                {"shelfSwitch", 0},
                {"shelfLife", nullptr},
                {"shelfWarnLine", nullptr},
                {"createdAt", 1716177600000LL},
                {"updatedAt", 1716177600000LL}};
}

const std::string& goodsText()
{
    // Built on the first call and kept until the program ends, so both benchmarks read one text
    // and the reference stays valid. The big Json tree is freed once it has been dumped. Call this
    // before a timed loop, or the building is counted.
    static const std::string text = [] {
        Json all = Json::array();
        for (int i = 0; i < kGoods; ++i)
            all.push_back(sampleGoods(i));
        return all.dump();
    }();
    return text;
}

std::vector<GoodsInfoEntity> readAll(const Json& all)
{
    std::vector<GoodsInfoEntity> goods;
    // Reserving the full size spares the records from being moved as the vector grows, which would
    // be timed as the converter's work.
    goods.reserve(all.size());
    for (const auto& g : all)
        goods.push_back(GoodsInfoEntity::fromJson(g));
    return goods;
}

// The goods maps and their SKU maps, as the goods and SKU tables store them.
Json writeAll(const std::vector<GoodsInfoEntity>& goods)
{
    Json rows(Json::value_t::array);
    Json skuRows(Json::value_t::array);
    // The Json type has no reserve() of its own, so its inner vectors are taken by reference.
    // get_ref throws if the value is not an array, hence the explicit array type above.
    auto& arr = rows.get_ref<Json::array_t&>();
    auto& skuArr = skuRows.get_ref<Json::array_t&>();
    arr.reserve(goods.size());
    skuArr.reserve(goods.size() * 2);
    for (const auto& g : goods) {
        arr.push_back(g.toJson());
        for (const auto& s : g.skuList)
            skuArr.push_back(s.toJson());
    }
    // Both trees are moved into the result, since copying them would add to the measured write.
    // arr and skuArr must not be used after this.
    return Json::array({std::move(rows), std::move(skuRows)});
}

double msSince(std::chrono::steady_clock::time_point t0)
{
    // The steady clock is not shifted by changes of the system time, and the double keeps
    // fractions of a millisecond.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Whatever f creates must be gone when f returns for its release to be counted. The callers'
// lambdas manage this by making the result a temporary inside one statement.
template <class F> double timed(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return msSince(t0);
}

// Each round times the four steps back to back, so that the converter and the library meet the
// same load; each step's result is freed inside its time, as a caller frees it. The medians of
// the rounds are compared.
void ConverterBesideLibrary(benchmark::State& state)
{
    // Text, tree and records are prepared outside the loop, so each step starts from a ready
    // input: the read takes the parsed tree, and parsing is never counted as the converter's work.
    const std::string& text = goodsText();
    const Json j = Json::parse(text);
    const std::vector<GoodsInfoEntity> goods = readAll(j);
    std::vector<double> parse, dump, read, write;
    for (auto _ : state) {
        parse.push_back(timed([&] { benchmark::DoNotOptimize(Json::parse(text)); }));
        dump.push_back(timed([&] { benchmark::DoNotOptimize(j.dump()); }));
        read.push_back(timed([&] { benchmark::DoNotOptimize(readAll(j)); }));
        write.push_back(timed([&] { benchmark::DoNotOptimize(writeAll(goods)); }));
    }
    // Counts each goods once per round, though four steps handle it: 5 rounds of 100,000 make
    // 500,000.
    state.SetItemsProcessed(state.iterations() * kGoods);
    const double p = benchMedian(parse), d = benchMedian(dump), r = benchMedian(read), w = benchMedian(write);
    state.counters["parse_ms"] = p;
    state.counters["dump_ms"] = d;
    state.counters["read_ms"] = r;
    state.counters["write_ms"] = w;
    // Compares sums of medians, each median taken by itself, so the four may come from different
    // rounds. If parse took 400 ms and dump 200 ms, read and write together could take 300 ms.
    benchVerdict().ratioAtMost("records: the converter's read + write of " + std::to_string(kGoods) + " goods", r + w, "ms", "the JSON library's parse + dump", p + d, 0.5);
}

// Text to records and back to text: parse, read, write, dump.
void RoundTripText(benchmark::State& state)
{
    const std::string& text = goodsText();
    // The temporaries live until the end of the statement, so freeing the tree, the records and
    // the rows is part of the time. This benchmark gives no verdict, only its time.
    for (auto _ : state)
        benchmark::DoNotOptimize(writeAll(readAll(Json::parse(text))).dump());
    state.SetItemsProcessed(state.iterations() * kGoods);
}

} // namespace

// The fixed count keeps the library from repeating the function to find one, so the inputs are
// prepared once and one ratio reaches the verdict.
BENCHMARK(ConverterBesideLibrary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RoundTripText)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The verdict comes after all benchmarks have run, and its result becomes the exit status, so
    // a script can tell a missed goal.
    return benchVerdict().finish();
}
