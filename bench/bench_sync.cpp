// The sync engine against the stand-in backend, on the real clock.
// - upload: 1,000 queued records uploaded and acknowledged, one in flight at a time, against
//   its baseline measured in the same process on the same stand-in: a bare socket.io client
//   sending the same records one by one, each on the previous one's "eventNoticeReply". The goal
//   is within 1.5x of that round trip.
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
        const QString server = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../devbackend/server.js"));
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
// sending each record as soon as the previous one is acknowledged. Records per second.
double bareRoundTripRate(const Till& till)
{
    SocketIoClient::Options o;
    o.url = QStringLiteral("http://127.0.0.1:%1").arg(backend()->port);
    SocketIoClient client(o);
    const auto sign = SocketService::buildSign();
    if (!sign)
        return 0;
    client.setQueryMap(Json{{"sign", toStd(*sign)}, {"path", "APP"}, {"ver", toStd(AppInfo::version)}});
    int acked = 0;
    QString waitingFor;
    std::vector<Json> maps;
    for (int i = 0; i < kUploads; ++i)
        maps.push_back(SocketService::wireMap(record(QStringLiteral("bare%1").arg(i), QStringLiteral("orderEvent"), true,
                                                     Json{{"id", i}, {"status", "closed"}, {"amount", 12.5}})));
    auto sendNext = [&] {
        waitingFor = QStringLiteral("bare%1").arg(acked);
        client.emitIfConnected(QStringLiteral("orderEvent"), maps[size_t(acked)]);
    };
    client.on(QStringLiteral("eventNoticeReply"), [&](const Json& m) {
        if (!m.is_object() || toQ(m.value("id", std::string())) != waitingFor)
            return;
        if (++acked < kUploads)
            sendNext();
    });
    client.connectToServer();
    Till& t = const_cast<Till&>(till);
    if (!t.runUntil([&] { return client.isConnected(); }, 0))
        return 0;
    QElapsedTimer clock;
    clock.start();
    sendNext();
    if (!t.runUntil([&] { return acked == kUploads; }, 0))
        return 0;
    const double rate = kUploads * 1000.0 / std::max<qint64>(1, clock.elapsed());
    client.disconnectFromServer();
    return rate;
}

double g_uploadRate = 0;
double g_baselineRate = 0;

void BM_UploadQueued(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Till till;
        if (!startTill(state, till, false))
            return;
        g_baselineRate = bareRoundTripRate(till);
        // Stored and queued before the clock starts; the first one goes out at once.
        till.socket->closeSocket();
        for (int i = 0; i < kUploads; ++i)
            till.engine->addSyncDataInfo(record(QStringLiteral("up%1").arg(i), QStringLiteral("orderEvent"), true,
                                                Json{{"id", i}, {"status", "closed"}, {"amount", 12.5}}));
        till.socket->connect();
        if (!till.runUntil([&] { return till.socket->isConnected.get(); }, 0)) {
            state.SkipWithError("the till did not connect again");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        state.ResumeTiming();
        const bool done = till.runUntil([&] { return till.engine->unsentCount() == 0 && till.engine->currentUploadId().isEmpty(); }, 0);
        state.PauseTiming();
        g_uploadRate = kUploads * 1000.0 / std::max<qint64>(1, clock.elapsed());
        if (!done)
            state.SkipWithError("uploads did not finish");
        till.socket->closeSocket();
        state.ResumeTiming();
    }
    state.counters["records"] = benchmark::Counter(double(kUploads) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["baseline"] = g_baselineRate;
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
    // The upload's figure beside its baseline, and whether it is within 1.5x of it.
    const double ratio = g_uploadRate > 0 ? g_baselineRate / g_uploadRate : 0;
    const bool met = g_uploadRate > 0 && g_baselineRate > 0 && ratio <= 1.5;
    std::printf("sync upload: %.0f records/s, bare round trip %.0f records/s, %.2fx slower (goal <= 1.5x): %s\n", g_uploadRate,
                g_baselineRate, ratio, met ? "met" : "missed");
    return met ? 0 : 1;
}
