// The local database on a catalogue of 100,000 goods and 100,000 SKUs: the download's batch
// write (in pages of 1,000 and in the backend's pages of 20 goods) next to its baseline, a bare
// prepared-statement loop of the same records with the look-up indexes built after it (goal: at
// most 1.3 times the baseline); a bar-code look-up and a paged name search.
// Run with: bash scripts/bench.sh sql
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
#include "bench_catalogue.h"
#include "bench_verdict.h"
#include "bench_wait.h"
#include <random>
#include <sqlite3.h>

namespace {
constexpr int kGoods = kCatalogueGoods;
constexpr int kPage = 1000;       // goods per download page of the first runs
constexpr int kBackendPage = 20;  // goods per page as the backend sends them


// The shared catalogue as records, in a fresh local database.
struct Database {
    QTemporaryDir dir;
    Catalogue catalogue;
    Database()
    {
        auto settings = std::make_shared<InstallSettings>();
        settings->dataDir = dir.path();
        settings->preferencesDir = dir.path();
        Registry::instance().put(settings);
        SqlInit::init();
    }
};

Database& database()
{
    static Database d;
    return d;
}

// The download: staging copies of goods and goodsSku, page by page, swapped in at the end;
// the time from the first page to the new rows in use (the pages' rows made on this thread while
// the worker writes the chunk before, then the last chunk, the swap and the look-up indexes in
// one transaction). write_ms and swap_ms are the two parts. The old rows are dropped afterwards
// on the worker, which nobody waits for (not counted, but waited for before the next round).
struct DownloadTimes {
    double writeMs = 0, swapMs = 0;
    bool ok = true;
};

DownloadTimes download(const std::vector<GoodsInfoEntity>& goods, int page)
{
    GoodsSqlService service;
    DownloadTimes out;
    SqlReplace replace({QStringLiteral("goods"), QStringLiteral("goodsSku")});
    benchWait(replace.begin());
    QElapsedTimer t;
    t.start();
    for (int p = 0; p < kGoods; p += page)
        benchWait(service.batchAddByList({goods.begin() + p, goods.begin() + std::min(p + page, kGoods)}, &replace));
    out.writeMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    out.ok = benchWait(replace.commit());
    out.swapMs = double(t.nsecsElapsed()) / 1e6;
    SqlDatabase::current().waitIdle();
    QCoreApplication::processEvents();
    return out;
}

// The same records written by hand: each made into its row (the goods writer's map, its lists as
// JSON text) and bound into one of two prepared statements, all in one transaction on a file of
// its own, then the tables' look-up indexes built inside the same transaction, as the
// download's swap builds them. Timed from the records, as the download is.
double bareLoop(const std::vector<GoodsInfoEntity>& goods, const QString& file)
{
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    for (const char* t : {"goods", "goodsSku"})
        sqlite3_exec(db, CreateTableSql::table(t)->createStatement().toUtf8().constData(), nullptr, nullptr, nullptr);
    QElapsedTimer t;
    t.start();
    struct Insert {
        sqlite3_stmt* st = nullptr;
        void row(sqlite3* db, const char* table, const Json& r)
        {
            if (!st) {
                std::string sql = std::string("INSERT OR REPLACE INTO ") + table + " (";
                std::string marks;
                for (auto it = r.begin(); it != r.end(); ++it) {
                    sql += (marks.empty() ? "\"" : ",\"") + it.key() + "\"";
                    marks += marks.empty() ? "?" : ",?";
                }
                sql += ") VALUES (" + marks + ")";
                sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
            }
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
    } goodsInsert, skuInsert;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const GoodsInfoEntity& g : goods) {
        for (const GoodsInfoSkuList& s : g.skuList)
            skuInsert.row(db, "goodsSku", s.toJson());
        Json row = g.toJson();
        for (const char* k : {"images", "tips", "skuSnap", "groupSnap", "recipeInfoMap"})
            row[k] = row[k].dump();
        goodsInsert.row(db, "goods", row);
    }
    for (const char* table : {"goods", "goodsSku"})
        for (const QString& index : CreateTableSql::table(table)->indexStatements())
            sqlite3_exec(db, index.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_finalize(goodsInsert.st);
    sqlite3_finalize(skuInsert.st);
    sqlite3_close(db);
    return ms;
}

// Rounds of the bare loop, the download in pages of 1,000 and in pages of 20, one after the
// other, so that each meets the load its baseline met; the medians are compared.
void BM_DownloadBesideBareLoop(benchmark::State& state)
{
    auto& d = database();
    const QString file = d.dir.filePath(QStringLiteral("bare_data"));
    const std::vector<GoodsInfoEntity>& goods = d.catalogue.goods;
    std::vector<double> bare, big, small, bigWrite, bigSwap, smallWrite, smallSwap;
    for (auto _ : state) {
        bare.push_back(bareLoop(goods, file));
        const DownloadTimes a = download(goods, kPage);
        const DownloadTimes b = download(goods, kBackendPage);
        if (!a.ok || !b.ok) {
            state.SkipWithError("download failed");
            benchVerdict().failed("sql: download", "the swap failed");
            return;
        }
        big.push_back(a.writeMs + a.swapMs);
        bigWrite.push_back(a.writeMs);
        bigSwap.push_back(a.swapMs);
        small.push_back(b.writeMs + b.swapMs);
        smallWrite.push_back(b.writeMs);
        smallSwap.push_back(b.swapMs);
    }
    state.counters["rows"] = 2.0 * kGoods;
    state.counters["bare_ms"] = benchMedian(bare);
    state.counters["p1000_write_ms"] = benchMedian(bigWrite);
    state.counters["p1000_swap_ms"] = benchMedian(bigSwap);
    state.counters["p20_write_ms"] = benchMedian(smallWrite);
    state.counters["p20_swap_ms"] = benchMedian(smallSwap);
    benchVerdict().ratioAtMost("sql: download write + swap, 100,000 goods + SKUs, pages of 1,000", benchMedian(big), "ms",
                               "bare prepared loop + the same indexes, from the same records", benchMedian(bare), 1.3);
    benchVerdict().ratioAtMost("sql: download write + swap, 100,000 goods + SKUs, pages of 20", benchMedian(small), "ms",
                               "bare prepared loop + the same indexes, from the same records", benchMedian(bare), 1.3);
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

BENCHMARK(BM_DownloadBesideBareLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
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
    return benchVerdict().finish();
}
