// The sync engine against the stand-in backend: the upload throughput of 1,000 queued records and
// the apply rate of 10,000 pushed goods records, per second. The engine's own pacing (one task a
// second, resend ticks a second apart) runs on a virtual clock, so the rates are what the till's
// code, the database and the network cost. Needs node; run with: bash scripts/bench.sh sync
#include "api/user_api.h"
#include "common/fake_clock.h"
#include "common/registry.h"
#include "platform_service/install_settings.h"
#include "service/core/logger_service.h"
#include "service/socket/socket_service.h"
#include "service/sync/sync_data_service.h"
#include "sql/sql_init.h"
#include "utils/preference_utils.h"
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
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

    bool start(const Backend& b)
    {
        auto& reg = Registry::instance();
        reg.clear();
        auto s = std::make_shared<InstallSettings>();
        s->dataDir = s->preferencesDir = dir.path();
        s->backendUrl = QStringLiteral("http://127.0.0.1:%1/web-netty").arg(b.port);
        s->socketUrl = QStringLiteral("http://127.0.0.1:%1").arg(b.port);
        s->rsaPublicKeyFile = b.keyFile;
        reg.put(s);
        auto c = std::make_shared<FakeClock>();
        clock = c.get();
        reg.put<Clock>(c);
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
    // Lets the network answer between steps of virtual time until done.
    bool runUntil(const std::function<bool()>& done, qint64 stepMs, int maxSteps = 10000000)
    {
        for (int i = 0; i < maxSteps && !done(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (stepMs > 0)
                clock->advance(stepMs);
            else
                QThread::msleep(1);
        }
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

bool startTill(benchmark::State& state, Till& till)
{
    if (backend() && till.start(*backend()))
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

void BM_UploadQueued(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Till till;
        if (!startTill(state, till))
            return;
        for (int i = 0; i < kUploads; ++i)
            till.engine->addSyncDataInfo(record(QStringLiteral("up%1").arg(i), QStringLiteral("orderEvent"), true,
                                                Json{{"id", i}, {"status", "closed"}, {"amount", 12.5}}));
        state.ResumeTiming();
        const bool done = till.runUntil([&] { return till.engine->remainingCount.get() == 0 && till.engine->currentUploadId().isEmpty(); }, 250);
        state.PauseTiming();
        if (!done)
            state.SkipWithError("uploads did not finish");
        till.socket->closeSocket();
        state.ResumeTiming();
    }
    state.counters["records"] = benchmark::Counter(double(kUploads) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ApplyPushedGoods(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Till till;
        if (!startTill(state, till))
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
    return 0;
}
