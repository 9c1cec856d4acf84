// The start-up road against the stand-in backend's demo shop: purge, upgrade, the full download
// into the tables with its progress, the services one after another, then "/main"; a failed
// step keeps the old rows and offers the retry.
#include "api/api_test_env.h"
#include "api/system_init_api.h"
#include "common/app_info.h"
#include "controller/startup/data_sync_controller.h"
#include "service/master_data_download.h"
#include "service/startup_services.h"
#include "sql/sql_init.h"
#include "sql/sql_service.h"
#include "support/fake_sync_engine.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include "utils/http/http_utils.h"

namespace {
class DataSyncTest : public ApiTestEnv {
protected:
    void SetUp() override
    {
        ApiTestEnv::SetUp();
        if (IsSkipped())
            return;
        Registry::instance().remove<Navigator>();
        nav = Registry::instance().put(std::make_shared<Navigator>(std::vector<RouteEntry>{
            {"/data-sync", nullptr,
             [](const QVariant&) -> QObject* {
                 Registry::instance().put(std::make_shared<DataSyncController>());
                 return nullptr;
             }},
            {"/main", nullptr, nullptr},
            {"/clerk/login", nullptr, nullptr}}));
        SqlInit::init();
        engine = static_cast<FakeSyncEngine*>(Registry::instance().put<SyncEngineLink>(std::make_shared<FakeSyncEngine>()));
        auto& services = StartupServices::instance();
        auto starter = [this](const char* name) {
            return [this, name]() -> QCoro::Task<void> {
                starts.push_back({name, clock().nowMs()});
                co_return;
            };
        };
        services.printing = starter("printing");
        services.devices = starter("devices");
        services.socket = starter("socket");
        services.payment = starter("payment");
        signIn();
    }

    // Moves virtual time while the network answers in real time, until done() holds. Time
    // stands while a request waits for its answer, so a slow machine never times a call out.
    template <class F> bool pumpUntil(F done, int realMs = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < realMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!requestWaiting())
                clock().advance(20);
        }
        return done();
    }
    static bool requestWaiting()
    {
        for (QNetworkReply* r : HttpUtils::client()->findChildren<QNetworkReply*>())
            if (!r->isFinished())
                return true;
        return false;
    }
    DataSyncController* open()
    {
        nav->resetTo("/data-sync");
        auto* ctl = Registry::instance().find<DataSyncController>();
        ctl->state.progress.listen(ctl, [this, ctl] { progress.push_back(ctl->state.progress.get()); });
        ctl->state.status.listen(ctl, [this, ctl] { held[ctl->state.status.get()] = engine->queue().isHeld(); });
        ctl->state.success.listen(ctl, [this, ctl] {
            if (!ctl->state.success.get())
                failedAt = ctl->state.status.get();
        });
        failedAt.clear();
        return ctl;
    }
    static qint64 rows(const QString& table)
    {
        SqlService sql;
        const auto r = runTask(sql.queryList(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table));
        return r.empty() ? -1 : r.front().value("n", qint64(-1));
    }

    Navigator* nav = nullptr;
    FakeSyncEngine* engine = nullptr;
    std::vector<std::pair<std::string, qint64>> starts;
    std::vector<int> progress;
    std::map<QString, bool> held;
    QString failedAt; // the status line when a step failed
};
} // namespace

TEST_F(DataSyncTest, ASignedInTillDownloadsTheShopStartsItsServicesAndOpensMain)
{
    open();
    ASSERT_TRUE(pumpUntil([&] { return nav->currentRoute() == "/main"; }));

    // Every step in order, the goods' own value between 1 and 45 (here two pages: 45 at once).
    EXPECT_EQ(progress, (std::vector<int>{1, 45, 47, 48, 49, 51, 52, 53, 54, 55, 56, 59, 60, 62, 65, 67, 69, 70, 75, 80, 83,
                                          85, 88, 90, 92, 96, 100}));
    EXPECT_EQ(PreferenceUtils::instance().getString(PreferencesKey::appVersion), "3.0.0");
    // The engine's queue is held while the tables are rebuilt, and released after.
    EXPECT_TRUE(held[QStringLiteral("正在初始化店铺区域配置数据")]);
    EXPECT_FALSE(engine->queue().isHeld());
    EXPECT_TRUE(engine->terminal().has_value());

    EXPECT_EQ(rows("goods"), 37);
    for (const char* t : {"goodsSku", "unit", "goodsCategory", "payType", "tableReckonRules", "memberLevel", "area", "tables",
                          "printerDevice", "couponTemplate", "salePromotion", "labelPrintTemplate"})
        EXPECT_GT(rows(QString::fromLatin1(t)), 0) << t;
    // Both kinds of add-on groups share their table.
    const qint64 augments = runTask(system_api::initGoodsAugmentData())->size();
    const qint64 recipes = runTask(system_api::initGoodsRecipeData())->size();
    EXPECT_EQ(rows("goodsAugment"), augments + recipes);
    auto& prefs = PreferenceUtils::instance();
    EXPECT_TRUE(prefs.getMap(PreferencesKey::storeInfo).has_value());
    EXPECT_TRUE(prefs.getMap(PreferencesKey::cashConfig).has_value());
    EXPECT_EQ(prefs.getInteger(PreferencesKey::orderSerial), 100); // the shop's start number

    // The services one after another, 1 s apart; "/main" 2 s after the last task began.
    ASSERT_EQ(starts.size(), 4u);
    const char* order[] = {"printing", "devices", "socket", "payment"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(starts[i].first, order[i]);
        if (i)
            EXPECT_GE(starts[i].second - starts[i - 1].second, 1000);
    }
}

TEST_F(DataSyncTest, AFailedStepKeepsTheOldRowsAndTheRetryFinishes)
{
    open();
    ASSERT_TRUE(pumpUntil([&] { return nav->currentRoute() == "/main"; }));
    const qint64 areas = rows("area");
    const qint64 units = rows("unit");
    ASSERT_GT(areas, 0);
    auto& prefs = PreferenceUtils::instance();
    prefs.saveInteger(PreferencesKey::orderSerial, 137); // counted on during the shift

    // A refused area list stops the download there; the services start all the same.
    prefs.removeKey(PreferencesKey::appVersion);
    fault({{"path", "/netty/merchant/init/area"}, {"status", 200}, {"body", {{"data", nullptr}, {"code", 500}, {"message", "x"}}}});
    starts.clear();
    progress.clear();
    auto* ctl = open();
    ASSERT_TRUE(pumpUntil([&] { return !ctl->state.success.get(); }));
    EXPECT_TRUE(ctl->state.loading.get());
    EXPECT_EQ(failedAt, "店铺区域配置数据下载失败：x"); // the backend's own message
    EXPECT_EQ(progress.back(), 70);
    EXPECT_EQ(rows("area"), areas);
    EXPECT_TRUE(toasts().toasts.isEmpty()) << toasts().toasts.join('|').toStdString(); // only logged
    ASSERT_TRUE(pumpUntil([&] { return nav->currentRoute() == "/main"; }));
    EXPECT_EQ(starts.size(), 4u);
    EXPECT_TRUE(prefs.getString(PreferencesKey::appVersion).isEmpty());
    EXPECT_EQ(prefs.getInteger(PreferencesKey::orderSerial), 137); // the same start number: not set back

    // A unit that cannot be written fails its step and keeps the old units.
    replyData(QStringLiteral("/netty/merchant/init/unit"), Json::array({{{"name", "箱"}}}));
    progress.clear();
    ctl = open();
    ASSERT_TRUE(pumpUntil([&] { return !ctl->state.success.get(); }));
    EXPECT_EQ(failedAt, "商品单位数据下载失败：本地数据保存失败，请重试");
    EXPECT_EQ(rows("unit"), units);
    EXPECT_TRUE(toasts().toasts.join('\n').contains(MasterDataDownload::writeFailedText));

    // "刷新重试" runs every step again and opens the main screen; this version's data is then
    // complete, so the next start downloads nothing.
    EXPECT_TRUE(prefs.getString(PreferencesKey::appVersion).isEmpty());
    auto retry = ctl->retry();
    runTask(retry);
    EXPECT_TRUE(ctl->state.success.get());
    EXPECT_FALSE(ctl->state.loading.get());
    EXPECT_EQ(nav->currentRoute(), "/main");
    EXPECT_EQ(prefs.getString(PreferencesKey::appVersion), AppInfo::version);
}

TEST_F(DataSyncTest, AFailedUpgradeAsksBeforeItStartsTheDatabaseAfresh)
{
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed);
        PreferenceUtils::instance().saveString(PreferencesKey::appVersion, "3.0.0");
        // A file of an old release whose rebuild of the orders cannot run.
        auto* db = SqlService::getDb();
        ASSERT_NE(db, nullptr);
        db->exec(QStringLiteral("CREATE VIEW IF NOT EXISTS tempOrders AS SELECT 1 AS x"));
        db->exec(QStringLiteral("PRAGMA user_version = 7"));
        // A sale not yet acknowledged: never lost by the reset.
        db->exec(QStringLiteral("INSERT OR IGNORE INTO syncData (id, type, syncType, isUp, route, content, createdAt) "
                                "VALUES ('keep1', 'orderEvent', 'init', 1, 'closed', '{}', 1)"));
        starts.clear();
        nav->resetTo("/data-sync");
        auto* ctl = Registry::instance().find<DataSyncController>();
        QStringList asked;
        DataSyncController::Prompts prompts;
        prompts.confirm = [&asked, confirmed](QString message, QString title) -> QCoro::Task<std::optional<bool>> {
            asked << title + "|" + message;
            co_return confirmed;
        };
        ctl->setPrompts(prompts);
        const qint64 callsBefore = calls(QStringLiteral("/netty/merchant/init/*")).size();
        if (!confirmed) {
            ASSERT_TRUE(pumpUntil([&] { return ctl->finished.get(); }));
            EXPECT_EQ(ctl->state.status.get(), "本地数据库异常");
            EXPECT_TRUE(ctl->canSkip.get());
            EXPECT_TRUE(starts.empty());
            EXPECT_EQ(qint64(calls(QStringLiteral("/netty/merchant/init/*")).size()), callsBefore);
            EXPECT_EQ(nav->currentRoute(), "/data-sync");
        } else {
            // The emptied tables get the master data again.
            ASSERT_TRUE(pumpUntil([&] { return nav->currentRoute() == "/main"; }));
            EXPECT_EQ(rows("goods"), 37);
            EXPECT_EQ(starts.size(), 4u);
        }
        EXPECT_EQ(rows("syncData"), 1);
        EXPECT_EQ(engine->replays, confirmed ? 1 : 0);
        // One question, the same whether or not a record waits to be sent.
        EXPECT_EQ(asked, (QStringList{QStringLiteral("提示|数据库升级失败，需要初始化数据库，初始化会造成本地的交易数据清空,确认初始化吗？")}));
    }
}

// "跳过初始化" is there from the start; tapped during the upgrade it opens the main screen only
// once the file is upgraded and what an earlier run left has been replayed, and no download
// rebuilds tables under that screen.
TEST_F(DataSyncTest, ASkipDuringTheUpgradeOpensMainOnceTheDatabaseIsReady)
{
    PreferenceUtils::instance().removeKey(PreferencesKey::appVersion);
    auto* db = SqlService::getDb();
    ASSERT_NE(db, nullptr);
    nav->resetTo("/data-sync");
    auto* ctl = Registry::instance().find<DataSyncController>();
    QStringList routeAtSkip;
    int replaysAtSkip = -1;
    bool skipped = false;
    ctl->state.status.listen(ctl, [&, ctl] {
        if (skipped || ctl->state.status.get() != QStringLiteral("升级本地数据库"))
            return;
        skipped = true;
        ctl->skip();
        routeAtSkip << nav->currentRoute();
        replaysAtSkip = engine->replays;
    });
    ASSERT_TRUE(pumpUntil([&] { return ctl->finished.get(); }));
    ASSERT_TRUE(skipped);
    EXPECT_EQ(routeAtSkip, QStringList{"/data-sync"});
    EXPECT_EQ(replaysAtSkip, 0);
    EXPECT_EQ(engine->replays, 1);
    EXPECT_EQ(nav->currentRoute(), "/main");
    EXPECT_EQ(db->userVersion(), 23);
    EXPECT_EQ(calls(QStringLiteral("/netty/merchant/init/*")).size(), 0u);
    EXPECT_EQ(starts.size(), 4u);
}

// A database written by a newer program: the road stops and says so; nothing is asked, reset,
// replayed or downloaded, and the file keeps its version.
TEST_F(DataSyncTest, ADatabaseOfANewerProgramStopsTheRoad)
{
    auto* db = SqlService::getDb();
    ASSERT_NE(db, nullptr);
    db->exec(QStringLiteral("INSERT OR IGNORE INTO syncData (id, type, syncType, isUp, route, content, createdAt) "
                            "VALUES ('keep1', 'orderEvent', 'init', 1, 'closed', '{}', 1)"));
    db->exec(QStringLiteral("PRAGMA user_version = 27"));
    nav->resetTo("/data-sync");
    auto* ctl = Registry::instance().find<DataSyncController>();
    QStringList asked;
    DataSyncController::Prompts prompts;
    prompts.confirm = [&asked](QString message, QString) -> QCoro::Task<std::optional<bool>> {
        asked << message;
        co_return true;
    };
    ctl->setPrompts(prompts);
    ASSERT_TRUE(pumpUntil([&] { return ctl->finished.get(); }));
    EXPECT_EQ(ctl->state.status.get(), DataSyncController::newerDatabaseText(27));
    EXPECT_TRUE(ctl->stopped.get());
    EXPECT_FALSE(ctl->canSkip.get());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(engine->replays, 0);
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(calls(QStringLiteral("/netty/merchant/init/*")).size(), 0u);
    EXPECT_EQ(nav->currentRoute(), "/data-sync");
    EXPECT_EQ(db->userVersion(), 27);
    EXPECT_EQ(rows("syncData"), 1);
}

TEST(MasterDataDownloadRules, GoodsPercentAndPickUpCounter)
{
    // page a of n: a/n cut to two decimals, times 45, cut.
    const std::vector<std::tuple<int, int, int>> percents = {{2, 3, 29}, {3, 3, 45}, {2, 4, 22}, {3, 4, 33}, {2, 5, 18}, {1, 0, 0}};
    for (const auto& [a, n, want] : percents)
        EXPECT_EQ(MasterDataDownload::goodsPercent(a, n), want) << a << "/" << n;
    // current counter, start number stored before (none), new start number -> counter
    const std::vector<std::tuple<qint64, std::optional<qint64>, qint64, qint64>> serials = {
        {0, std::nullopt, 100, 100}, // first download: the shop's start number
        {137, 100, 100, 137},        // mid-shift: unchanged rules keep the count
        {137, 100, 500, 500},        // a new start number moves it up
        {137, 100, 50, 137},         // ... never below the counter
    };
    for (const auto& [current, old, start, want] : serials)
        EXPECT_EQ(MasterDataDownload::nextOrderSerial(current, old, start), want) << current << " " << start;
}
