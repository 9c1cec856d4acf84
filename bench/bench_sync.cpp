// The sync engine against the stand-in backend, on the real clock.
// - upload: 1,000 queued records uploaded and acknowledged, one in flight at a time, against
//   its baseline measured in the same process on the same stand-in: a bare socket.io client
//   sending the same records one by one, their frames made beforehand, each on the previous
//   one's "eventNoticeReply", with the till off line meanwhile. The goal is within 1.5x of that
//   round trip. Two rounds of each warm the stand-in up first; then five of each alternate,
//   each after the same quiet second, and their medians are compared.
// - apply: 10,000 pushed goods records applied; the engine's pause between applied records runs
//   on a virtual clock there, so the rate is what the code, the database and the network cost.
// Needs node; run with: bash scripts/bench.sh sync. Exits 1 when the upload misses its goal.
#include "api/user_api.h"
#include "common/fake_clock.h"
#include "common/app_info.h"
#include "common/registry.h"
#include "platform_service/install_settings.h"
#include "service/core/logger_service.h"
#include "service/socket/socket_io_client.h"
#include "service/socket/socket_service.h"
#include "service/sync/sync_data_service.h"
#include "sql/sql_init.h"
#include "utils/pj_queue.h"
#include "utils/preference_utils.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include "bench_verdict.h"
#include "bench_wait.h"

namespace {
constexpr int kUploads = 1000;
constexpr int kGoods = 10000;


struct Backend {
    QProcess node;
    QTemporaryDir data;
    int port = 0;
    QString keyFile;
    bool start()
    {
        // The source folder, not __FILE__: ccache may rewrite the compiled path to a relative one.
        const QString server = QStringLiteral(KV_SOURCE_DIR "/devbackend/server.js");
        node.start(QStringLiteral("node"), {server, QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data.path()});
        if (!node.waitForStarted(10000))
            return false;
        while (port == 0 || keyFile.isEmpty()) {
            if (!node.canReadLine() && !node.waitForReadyRead(20000))
                return false;
            while (node.canReadLine()) {
                const QString line = QString::fromLocal8Bit(node.readLine()).trimmed();
                if (line.startsWith(QLatin1String("listening on ")))
                    port = line.mid(13).toInt();
                else if (line.startsWith(QLatin1String("public key ")))
                    keyFile = line.mid(11);
            }
        }
        return true;
    }
    ~Backend()
    {
        node.terminate();
        node.waitForFinished(5000);
    }
};

// A signed-in till on a fresh data directory with the engine and a connected socket.
struct Till {
    QTemporaryDir dir;
    FakeClock* clock = nullptr;
    SyncDataService* engine = nullptr;
    SocketService* socket = nullptr;

    bool start(const Backend& b, bool virtualTime)
    {
        auto& reg = Registry::instance();
        reg.clear();
        auto s = std::make_shared<InstallSettings>();
        s->dataDir = s->preferencesDir = dir.path();
        s->backendUrl = QStringLiteral("http://127.0.0.1:%1/web-netty").arg(b.port);
        s->socketUrl = QStringLiteral("http://127.0.0.1:%1").arg(b.port);
        s->rsaPublicKeyFile = b.keyFile;
        reg.put(s);
        if (virtualTime) {
            auto c = std::make_shared<FakeClock>();
            clock = c.get();
            reg.put<Clock>(c);
        }
        reg.put(std::make_shared<LoggerService>());
        SqlInit::init();
        auto& prefs = PreferenceUtils::instance();
        const Json shops = benchWait(user_api::getShopList(QStringLiteral("13800000000"), QStringLiteral("123456"), QStringLiteral("bench")));
        if (!shops.is_object())
            return false;
        prefs.saveString(PreferencesKey::temporaryToken, toQ(shops["token"].get<std::string>()));
        const auto token = benchWait(user_api::bindShopInfoByToken(QStringLiteral("s1001")));
        if (!token)
            return false;
        prefs.saveString(PreferencesKey::token, *token);
        engine = reg.put(std::make_shared<SyncDataService>());
        engine->init();
        socket = reg.put(std::make_shared<SocketService>());
        socket->init();
        return runUntil([this] { return socket->isConnected.get(); }, 0);
    }
    // Virtual time (stepMs > 0): lets the network answer between steps until done. Real time:
    // runs the event loop, woken by every event, until done or two minutes have passed.
    bool runUntil(const std::function<bool()>& done, qint64 stepMs, int maxSteps = 10000000)
    {
        if (clock && stepMs > 0) {
            for (int i = 0; i < maxSteps && !done(); ++i) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                clock->advance(stepMs);
            }
            return done();
        }
        QTimer wake; // a check now and then even when nothing arrives
        wake.start(20);
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return done();
    }
};

Backend* backend()
{
    static Backend* b = [] {
        auto* x = new Backend;
        return x->start() ? x : nullptr;
    }();
    return b;
}

bool startTill(benchmark::State& state, Till& till, bool virtualTime)
{
    if (backend() && till.start(*backend(), virtualTime))
        return true;
    state.SkipWithError("stand-in backend or sign-in not available");
    return false;
}

SyncDataInfoEntity record(const QString& id, const QString& type, bool up, const Json& content)
{
    Json r{{"id", toStd(id)}, {"type", toStd(type)}, {"route", "add"}, {"content", content.dump()}, {"createdAt", 1767225600000}};
    r["isUp"] = up ? 1 : 0;
    return SyncDataInfoEntity::fromJson(r);
}

// The baseline: a bare client of the same library on its own connection, signed like the till,
// sending each record as soon as the previous one is acknowledged. Milliseconds for kUploads
// records, 0 when it could not be taken.
double bareRoundTripMs(Till& till, int round)
{
    // The till off line meanwhile: the backend passes these orders on to the shop's other
    // connections, and the till applying them would slow the bare client's event loop, which
    // is the till's own.
    till.socket->closeSocket();
    SocketIoClient::Options o;
    o.url = QStringLiteral("http://127.0.0.1:%1").arg(backend()->port);
    SocketIoClient client(o);
    const auto sign = SocketService::buildSign();
    if (!sign)
        return 0;
    // Without its token the till's connection check cannot bring it back meanwhile.
    auto& prefs = PreferenceUtils::instance();
    const QString token = prefs.getString(PreferencesKey::token);
    prefs.removeKey(PreferencesKey::token);
    struct Restore {
        QString token;
        ~Restore() { PreferenceUtils::instance().saveString(PreferencesKey::token, token); }
    } restore{token};
    client.setQueryMap(Json{{"sign", toStd(*sign)}, {"path", "APP"}, {"ver", toStd(AppInfo::version)}});
    const QString prefix = QStringLiteral("bare%1-").arg(round);
    int acked = 0;
    QString waitingFor;
    // The frames are made before the clock starts: the baseline is the round trip alone.
    std::vector<QString> frames;
    for (int i = 0; i < kUploads; ++i)
        frames.push_back(SocketService::uploadFrame(QStringLiteral("orderEvent"),
                                                    record(prefix + QString::number(i), QStringLiteral("orderEvent"), true,
                                                           Json{{"id", i}, {"status", "closed"}, {"amount", 12.5}})));
    auto sendNext = [&] {
        waitingFor = prefix + QString::number(acked);
        client.sendFrameIfConnected(frames[size_t(acked)]);
    };
    client.on(QStringLiteral("eventNoticeReply"), [&](const Json& m) {
        if (!m.is_object() || toQ(m.value("id", std::string())) != waitingFor)
            return;
        if (++acked < kUploads)
            sendNext();
    });
    client.connectToServer();
    if (!till.runUntil([&] { return client.isConnected(); }, 0))
        return 0;
    // Had the till come back meanwhile, it would store and acknowledge every record the backend
    // passes on: that round would be the till's work, not bare.
    bool tillBack = false;
    QObject context;
    till.socket->isConnected.listen(&context, [&] { tillBack = tillBack || till.socket->isConnected.get(); });
    QElapsedTimer clock;
    clock.start();
    sendNext();
    if (!till.runUntil([&] { return acked == kUploads; }, 0))
        return 0;
    const double ms = double(std::max<qint64>(1, clock.elapsed()));
    client.disconnectFromServer();
    if (tillBack || till.socket->isConnected.get()) {
        std::fprintf(stderr, "the till came back on line during the baseline round\n");
        return 0;
    }
    return ms;
}

// The engine: kUploads records stored and queued while the socket is down, then the connection
// back and the time until the last one is acknowledged. 0 when it did not finish.
double tillUploadMs(Till& till, int round)
{
    till.socket->closeSocket();
    for (int i = 0; i < kUploads; ++i)
        till.engine->addSyncDataInfo(record(QStringLiteral("up%1-%2").arg(round).arg(i), QStringLiteral("orderEvent"), true,
                                            Json{{"id", i}, {"status", "closed"}, {"amount", 12.5}}));
    QCoreApplication::processEvents(); // stored (the inserts are synchronous) before the clock starts
    till.socket->connect();
    if (!till.runUntil([&] { return till.socket->isConnected.get(); }, 0))
        return 0;
    QElapsedTimer clock;
    clock.start();
    if (!till.runUntil([&] { return till.engine->unsentCount() == 0 && till.engine->currentUploadId().isEmpty(); }, 0))
        return 0;
    return double(std::max<qint64>(1, clock.elapsed()));
}

void quiet(Till& till)
{
    QElapsedTimer t;
    t.start();
    till.runUntil([&] { return t.elapsed() > PJQueue::delayMs + 100; }, 0);
}

constexpr int kWarmRounds = 2; // the stand-in's script engine compiles its hot paths over the first thousands
constexpr int kRounds = 5;     // medians of five alternate rounds: one round can fall on a busy moment of the machine
std::vector<double> g_tillMs, g_bareMs;

// The two alternate, so that a change in the machine's load falls on both alike.
void BM_UploadQueued(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Till till;
        if (!startTill(state, till, false))
            return;
        state.ResumeTiming();
        for (int round = 0; round < kWarmRounds + kRounds; ++round) {
            // Each round after the same quiet second: the queue's pause after each upload ends a
            // second later, and would otherwise fall into the next baseline round.
            quiet(till);
            const double bare = bareRoundTripMs(till, round);
            quiet(till);
            const double mine = tillUploadMs(till, round);
            if (bare == 0 || mine == 0) {
                state.SkipWithError("uploads did not finish");
                return;
            }
            if (round >= kWarmRounds) {
                g_bareMs.push_back(bare);
                g_tillMs.push_back(mine);
            }
        }
        state.PauseTiming();
        till.socket->closeSocket();
        state.ResumeTiming();
    }
    state.counters["records/s"] = kUploads * 1000.0 / benchMedian(g_tillMs);
    state.counters["bare records/s"] = kUploads * 1000.0 / benchMedian(g_bareMs);
}

void BM_ApplyPushedGoods(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Till till;
        if (!startTill(state, till, true))
            return;
        till.socket->closeSocket(); // the records are handed over directly, as the channel would
        std::vector<SyncDataInfoEntity> pushed;
        for (int i = 0; i < kGoods; ++i) {
            const QString id = QStringLiteral("g%1").arg(i);
            const Json goods{{"id", toStd(id)}, {"shopId", "s1001"}, {"name", "商品"}, {"categoryId", "c1"}, {"coverImg", ""},
                             {"searchWord", "sp"}, {"tips", Json::array()}, {"typeEnum", "normal"},
                             {"skuList", {{{"id", toStd(id + QStringLiteral("k"))}, {"productId", toStd(id)}, {"barCode", toStd(id)},
                                           {"salePrice", 3.5}, {"isExtendUnit", 0}, {"defaultUnit", 1}}}}};
            pushed.push_back(record(QStringLiteral("in%1").arg(i), QStringLiteral("product"), false, goods));
        }
        state.ResumeTiming();
        for (auto& r : pushed)
            till.engine->addSyncDataInfo(std::move(r));
        const bool done = till.runUntil([&] { return till.engine->remainingCount.get() == 0; }, 1000);
        state.PauseTiming();
        if (!done)
            state.SkipWithError("records were not applied");
        state.ResumeTiming();
    }
    state.counters["records"] = benchmark::Counter(double(kGoods) * double(state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(BM_UploadQueued)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ApplyPushedGoods)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Registry::instance().clear();
    delete backend();
    if (g_tillMs.size() < size_t(kRounds) || g_bareMs.size() < size_t(kRounds))
        benchVerdict().failed("sync: 1,000 queued records uploaded and acknowledged", "the uploads did not finish");
    else
        benchVerdict().ratioAtMost("sync: 1,000 queued records uploaded and acknowledged, one in flight", benchMedian(g_tillMs), "ms",
                                   "bare loopback upload -> eventNoticeReply round trip", benchMedian(g_bareMs), 1.5);
    return benchVerdict().finish();
}
