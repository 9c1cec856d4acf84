// The local database on a catalogue of 100,000 goods and 100,000 SKUs: the download's batch
// write (in pages of 1,000 and in the backend's pages of 20 goods) next to two baselines, a bare
// prepared-statement loop of the same rows alone and the same loop with the look-up indexes
// built after it; a bar-code look-up and a paged name search. Run with: bash scripts/bench.sh sql
#include "common/registry.h"
#include "platform_service/install_settings.h"
#include "sql/service/goods_sql_service.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "sql/sql_replace.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "bench_wait.h"
#include <random>
#include <sqlite3.h>

namespace {
constexpr int kGoods = 100000;
constexpr int kPage = 1000;       // goods per download page of the first runs
constexpr int kBackendPage = 20;  // goods per page as the backend sends them


GoodsInfoEntity makeGoods(int i)
{
    GoodsInfoEntity g;
    g.id = QStringLiteral("g%1").arg(i, 6, 10, QChar('0'));
    g.categoryId = QStringLiteral("c%1.c%2").arg(i % 20).arg(i % 200);
    g.shopId = QStringLiteral("shop1");
    g.name = QStringLiteral("商品%1号").arg(i);
    g.searchWord = QStringLiteral("商品%1号|sp%1|SPU%1").arg(i);
    g.typeEnum = QStringLiteral("normal");
    g.unitName = QStringLiteral("个");
    g.lowPrice = 3.5;
    g.isShowCash = 1;
    g.sort = i % 7;
    g.createdAt = 1700000000000 + i;
    g.images = std::vector<QString>{QStringLiteral("https://img.example/%1.png").arg(i)};
    GoodsInfoSkuList s;
    s.id = QStringLiteral("k%1").arg(i, 6, 10, QChar('0'));
    s.productId = g.id;
    s.barCode = QStringLiteral("69%1").arg(i, 11, 10, QChar('0'));
    s.salePrice = 3.5;
    s.originPrice = 4.0;
    s.costPrice = 2.0;
    s.stockNumber = 10;
    s.specSnap = QStringLiteral("默认");
    g.skuList = {s};
    return g;
}

struct Catalogue {
    QTemporaryDir dir;
    std::vector<GoodsInfoEntity> goods;
    Catalogue()
    {
        auto settings = std::make_shared<InstallSettings>();
        settings->dataDir = dir.path();
        settings->preferencesDir = dir.path();
        Registry::instance().put(settings);
        SqlInit::init();
        goods.reserve(kGoods);
        for (int i = 0; i < kGoods; ++i)
            goods.push_back(makeGoods(i));
    }
};

Catalogue& catalogue()
{
    static Catalogue c;
    return c;
}

// The download: staging copies of goods and goodsSku, page by page, swapped in at the end.
// write_ms: the pages (their rows made on this thread while the worker writes the chunk
// before); swap_ms: the last chunk, the swap and the look-up indexes, in one transaction, until
// the new rows are in use; total_ms is the two, the figure to hold against the baselines.
// free_ms: the old rows dropped afterwards on the worker, which nobody waits for.
void BM_DownloadBatch(benchmark::State& state)
{
    auto& c = catalogue();
    GoodsSqlService service;
    const int page = int(state.range(0));
    double writeMs = 0, swapMs = 0, freeMs = 0;
    for (auto _ : state) {
        SqlReplace replace({QStringLiteral("goods"), QStringLiteral("goodsSku")});
        benchWait(replace.begin());
        QElapsedTimer t;
        t.start();
        for (int p = 0; p < kGoods; p += page)
            benchWait(service.batchAddByList({c.goods.begin() + p, c.goods.begin() + std::min(p + page, kGoods)}, &replace));
        writeMs += double(t.restart());
        if (!benchWait(replace.commit()))
            state.SkipWithError("download failed");
        swapMs += double(t.restart());
        // The old rows' pages are freed on the worker after the swap; the next download waits.
        SqlDatabase::current().waitIdle();
        QCoreApplication::processEvents();
        freeMs += double(t.elapsed());
    }
    state.counters["rows"] = 2.0 * kGoods;
    // Where the time goes: the pages of rows, then the swap with its look-up indexes.
    state.counters["write_ms"] = benchmark::Counter(writeMs, benchmark::Counter::kAvgIterations);
    state.counters["swap_ms"] = benchmark::Counter(swapMs, benchmark::Counter::kAvgIterations);
    // What counts against the baselines: the whole download's write, swap included.
    state.counters["total_ms"] = benchmark::Counter(writeMs + swapMs, benchmark::Counter::kAvgIterations);
    state.counters["free_ms"] = benchmark::Counter(freeMs, benchmark::Counter::kAvgIterations);
}

// The same rows (as the goods writer makes them), bound by hand into two prepared statements
// in one transaction on a file of its own; with argument 1 the tables' look-up indexes are
// built after the rows, inside the same transaction, as the download's swap builds them.
void BM_BarePreparedLoop(benchmark::State& state)
{
    auto& c = catalogue();
    std::vector<Json> goodsRows, skuRows;
    for (const auto& g : c.goods) {
        Json row = g.toJson();
        for (const char* k : {"images", "tips", "skuSnap", "groupSnap", "recipeInfoMap"})
            row[k] = row[k].dump();
        goodsRows.push_back(std::move(row));
        skuRows.push_back(g.skuList.front().toJson());
    }
    const QString file = c.dir.filePath(QStringLiteral("bare_data"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(file);
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        for (const char* t : {"goods", "goodsSku"})
            sqlite3_exec(db, CreateTableSql::table(t)->createStatement().toUtf8().constData(), nullptr, nullptr, nullptr);
        state.ResumeTiming();
        auto insertAll = [&](const char* table, const std::vector<Json>& rows) {
            std::string sql = std::string("INSERT OR REPLACE INTO ") + table + " (";
            std::string marks;
            for (auto it = rows.front().begin(); it != rows.front().end(); ++it) {
                sql += (marks.empty() ? "\"" : ",\"") + it.key() + "\"";
                marks += marks.empty() ? "?" : ",?";
            }
            sql += ") VALUES (" + marks + ")";
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
            for (const Json& r : rows) {
                int i = 1;
                for (const auto& v : r) {
                    if (v.is_string())
                        sqlite3_bind_text(st, i, v.get_ref<const std::string&>().c_str(), -1, SQLITE_STATIC);
                    else if (v.is_number_integer())
                        sqlite3_bind_int64(st, i, v.get<std::int64_t>());
                    else if (v.is_number())
                        sqlite3_bind_double(st, i, v.get<double>());
                    else
                        sqlite3_bind_null(st, i);
                    ++i;
                }
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        };
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        insertAll("goods", goodsRows);
        insertAll("goodsSku", skuRows);
        if (state.range(0) == 1)
            for (const char* t : {"goods", "goodsSku"})
                for (const QString& index : CreateTableSql::table(t)->indexStatements())
                    sqlite3_exec(db, index.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["rows"] = 2.0 * kGoods;
}

void BM_BarCodeLookup(benchmark::State& state)
{
    GoodsSkuSqlService skus;
    std::mt19937 rng(7);
    for (auto _ : state) {
        const QString code = QStringLiteral("69%1").arg(int(rng() % kGoods), 11, 10, QChar('0'));
        auto g = benchWait(skus.getInfoByCode(code));
        if (!g)
            state.SkipWithError("bar code not found");
        benchmark::DoNotOptimize(g);
    }
}

void BM_NameSearchPage(benchmark::State& state)
{
    GoodsSqlService goods;
    const QString text = state.range(0) == 0 ? QStringLiteral("商品9") : QStringLiteral("sp4242");
    for (auto _ : state) {
        auto page = benchWait(goods.getListByCash(2, QString(), text));
        benchmark::DoNotOptimize(page);
    }
}

void BM_CategoryPage(benchmark::State& state)
{
    GoodsSqlService goods;
    for (auto _ : state) {
        auto page = benchWait(goods.getListByCash(int(state.range(0)), QStringLiteral("c7"), QString()));
        benchmark::DoNotOptimize(page);
    }
}
} // namespace

BENCHMARK(BM_DownloadBatch)->Arg(kPage)->Arg(kBackendPage)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BarePreparedLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BarCodeLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NameSearchPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryPage)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Registry::instance().clear();
    return 0;
}
