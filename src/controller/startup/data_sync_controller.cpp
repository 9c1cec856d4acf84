#include "controller/startup/data_sync_controller.h"
#include "common/app_info.h"
#include "common/clock.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "service/core/info_log.h"
#include "service/core/logger_service.h"
#include "service/master_data_download.h"
#include "service/startup_services.h"
#include "service/sync/sign_in_sync.h"
#include "service/sync_engine_link.h"
#include "sql/history_purge.h"
#include "sql/service/sync_ack_journal.h"
#include "sql/service/sync_data_sql_service.h"
#include "sql/sql_init.h"
#include "sql/sql_service.h"
#include "sql/sql_upgrade.h"
#include "utils/async_utils.h"
#include "utils/pj_queue.h"
#include "utils/preference_utils.h"

namespace {
const QString kMain = QStringLiteral("/main");
const QString kHere = QStringLiteral("/data-sync");

// A start of a service that another part owns, when that part is there.
QCoro::Task<void> startIfPresent(std::function<QCoro::Task<void>()> StartupServices::*entry)
{
    auto* services = Registry::instance().find<StartupServices>();
    if (!services || !(services->*entry))
        co_return;
    auto start = (services->*entry)();
    co_await std::move(start);
}

QCoro::Task<void> startPrinting(DataSyncController&) { return startIfPresent(&StartupServices::printing); }
QCoro::Task<void> startDevices(DataSyncController&) { return startIfPresent(&StartupServices::devices); }
QCoro::Task<void> startSocket(DataSyncController&) { return startIfPresent(&StartupServices::socket); }
QCoro::Task<void> startPayment(DataSyncController&) { return startIfPresent(&StartupServices::payment); }

QCoro::Task<void> startMain(DataSyncController& c)
{
    QPointer<DataSyncController> self(&c);
    Clock::current().singleShot(DataSyncController::mainDelayMs, &c, [self] {
        if (self)
            self->openMain();
    });
    co_return;
}
} // namespace

DataSyncController::DataSyncController() : m_queue(std::make_unique<PJQueue>()) {}
DataSyncController::~DataSyncController() = default;

const std::vector<DataSyncController::ServiceStart>& DataSyncController::serviceStarts()
{
    static const std::vector<ServiceStart> starts = {
        {QStringLiteral("启动打印服务..."), &startPrinting},
        {QStringLiteral("启动外部设备服务..."), &startDevices},
        {QStringLiteral("启动网络服务..."), &startSocket},
        {QStringLiteral("启动支付服务..."), &startPayment},
        {QStringLiteral("请稍后..."), &startMain},
    };
    return starts;
}

void DataSyncController::onInit()
{
    auto* sync = SyncEngineLink::to();
    if (!sync)
        return;
    auto& prefs = PreferenceUtils::instance();
    if (const auto shop = prefs.getMap(PreferencesKey::storeInfo)) {
        const Json type = shop->value("registerType", Json());
        const QString t = type.is_string() ? QString::fromStdString(type.get<std::string>()) : QString();
        sync->setRegisterType(t.isEmpty() ? QStringLiteral("restaurant") : t);
    }
    sync->setBackground(prefs.getString(PreferencesKey::bg, QStringLiteral("assets/images/bg1.jpg")));
}

void DataSyncController::onReady()
{
    // The sequence holds the controller until it ends, also when the page was left.
    spawn([](std::shared_ptr<DataSyncController> self) -> QCoro::Task<void> {
        auto run = self->startUp();
        co_await std::move(run);
    }(shared_from_this()), "data-sync start-up");
}

void DataSyncController::onClose() {}

QCoro::Task<void> DataSyncController::startUp()
{
    state.status = QStringLiteral("清理历史数据");
    auto purge = HistoryPurge::runAll();
    co_await std::move(purge);

    state.status = QStringLiteral("升级本地数据库");
    auto upgrade = updateDbSql();
    bool upgraded = co_await std::move(upgrade);
    if (!upgraded && m_newerVersion > 0) {
        // Neither a retry nor a reset can help, and a reset would throw away a newer program's
        // data: the road stops here, and the page offers only sign-out.
        state.status = newerDatabaseText(m_newerVersion);
        state.loading = false;
        stopped = true;
        finished = true;
        co_return;
    }
    if (!upgraded) {
        state.status = QStringLiteral("本地数据库异常");
        state.loading = false;
        auto reinit = reinitialiseDatabase();
        if (!co_await std::move(reinit)) {
            // Not confirmed (or the sync table cannot be kept): "跳过初始化" is the only way on,
            // and an earlier tap on it does not count for this answer.
            m_skipped = false;
            canSkip = true;
            finished = true;
            co_return;
        }
    }
    // What an earlier run left in the sync table goes first, before this sign-in publishes
    // anything (the cashier screen opens only after this) and whether or not that screen opens.
    if (auto* sync = SyncEngineLink::to()) {
        auto replay = sync->replay();
        co_await std::move(replay);
    }
    canSkip = true;
    if (m_skipped)
        openMain();

    state.status = QStringLiteral("请稍后...");
    auto& prefs = PreferenceUtils::instance();
    if (m_skipped) {
        // The main screen is already open: no tables are rebuilt under it.
    } else if (prefs.getString(PreferencesKey::appVersion) == AppInfo::version) {
        state.loading = true;
        state.progress = 100;
    } else {
        auto download = initData();
        co_await std::move(download);
    }

    auto services = startServices();
    co_await std::move(services);
    finished = true;
}

QCoro::Task<bool> DataSyncController::updateDbSql()
{
    if (!SqlService::getDb())
        co_return false;
    SqlUpgrade upgrade;
    QPointer<DataSyncController> self(this);
    upgrade.onStatus = [self](const QString& s) {
        if (self)
            self->state.status = s;
    };
    auto run = upgrade.updateDbSql();
    const bool ok = co_await std::move(run);
    m_newerVersion = upgrade.newerFile() ? upgrade.foundVersion() : 0;
    co_return ok;
}

QString DataSyncController::newerDatabaseText(int version)
{
    return QStringLiteral("本地数据库（版本%1）由更新版本的收银程序创建，比本程序（数据库版本%2）新，无法继续使用。请安装最新版本的收银程序。")
        .arg(version)
        .arg(SqlUpgrade::kVersion);
}

QCoro::Task<bool> DataSyncController::reinitialiseDatabase()
{
    std::optional<bool> answer;
    if (m_prompts.confirm) {
        auto ask = m_prompts.confirm(upgradeFailedText, QStringLiteral("提示"));
        answer = co_await std::move(ask);
    }
    if (answer != std::optional<bool>(true))
        co_return false;
    // What the sync table holds is read first, as plain rows: the reset puts it back.
    SyncDataSqlService sync;
    std::vector<SyncDataInfoEntity> kept;
    bool readable = true;
    try {
        // Acknowledged uploads whose rows still wait for their delete are not kept.
        if (SqlConnection* c = SqlService::getDb())
            SyncAckJournal::settle(*c);
        for (const Json& row : SqlService::getDb() ? SqlService::getDb()->query(QStringLiteral("SELECT * FROM syncData")) : std::vector<Json>())
            kept.push_back(SyncDataInfoEntity::fromJson(row));
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("the sync table cannot be read before a reset: ") + QString::fromUtf8(e.what()));
        readable = false;
    }
    if (!readable) {
        if (m_prompts.confirm) {
            auto tell = m_prompts.confirm(syncRowsUnreadableText, QStringLiteral("提示"));
            co_await std::move(tell);
        }
        co_return false;
    }
    int outgoing = 0;
    for (const auto& r : kept)
        outgoing += r.isUp == 1 && r.syncType != SyncDataSqlService::kSetAside ? 1 : 0;
    state.status = QStringLiteral("初始化数据库...");
    SignInSync::end(QStringLiteral("the local database is being reset"));
    auto drop = SqlService::dropAllTables();
    co_await std::move(drop);
    try {
        SqlInit::init();
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("re-creating the local database failed: ") + QString::fromUtf8(e.what()));
    }
    auto restore = sync.addAll(kept);
    const bool restored = co_await std::move(restore);
    if (restored)
        InfoLog::write(QStringLiteral("the local database was reset; %1 sync row(s) kept (%2 outgoing)").arg(int(kept.size())).arg(outgoing));
    else
        LoggerService::log(QStringLiteral("the local database was reset, but its %1 kept sync row(s) (%2 outgoing) could not be written back")
                               .arg(int(kept.size()))
                               .arg(outgoing));
    // The emptied tables need the master data again.
    PreferenceUtils::instance().removeKey(PreferencesKey::appVersion);
    co_return true;
}

QCoro::Task<void> DataSyncController::initData()
{
    if (m_downloading)
        co_return;
    m_downloading = true;
    QPointer<DataSyncController> self(this);
    auto download = std::make_unique<MasterDataDownload>(MasterDataDownload::Mode::page, state.sink(this, true));
    download->setCancelled([self] { return !self || self->m_skipped; });
    auto run = download->run();
    co_await std::move(run);
    if (!self)
        co_return;
    // The download writes the version mark after its last step, also when "刷新重试" ran it
    // again: the next start of this version then downloads nothing.
    m_downloading = false;
}

QCoro::Task<void> DataSyncController::retry()
{
    QPointer<DataSyncController> self(this);
    auto download = initData();
    co_await std::move(download);
    if (!self || !state.success.get())
        co_return;
    openMain();
}

void DataSyncController::skip()
{
    if (stopped.get() || mainMissing.get())
        return;
    m_skipped = true;
    // Before the database is ready the road opens "/main" itself as soon as it is.
    if (canSkip.get())
        openMain();
}

void DataSyncController::openMain()
{
    auto* nav = Navigator::find();
    if (!nav || nav->currentRoute() != kHere)
        return;
    if (!nav->hasRoute(kMain)) {
        state.loading = false;
        state.success = true;
        state.status = mainMissingText;
        mainMissing = true;
        return;
    }
    nav->replace(kMain);
}

QCoro::Task<void> DataSyncController::signOut()
{
    SignInSync::end(QStringLiteral("the clerk signed out on the start-up page"));
    PreferenceUtils::instance().removeKey(PreferencesKey::token);
    if (auto* nav = Navigator::find())
        nav->resetTo(QStringLiteral("/clerk/login"));
    co_return;
}

QCoro::Task<void> DataSyncController::startServices()
{
    // Queued together; the queue runs them one after another, 1 s apart.
    std::vector<QCoro::Task<void>> queued;
    for (const ServiceStart& s : serviceStarts()) {
        std::function<QCoro::Task<void>()> task = [this, s]() -> QCoro::Task<void> {
            // A stopped download keeps its step on the status line beside "刷新重试".
            if (!(state.loading.get() && !state.success.get()) && !mainMissing.get())
                state.status = s.status;
            try {
                auto run = s.run(*this);
                co_await std::move(run);
            } catch (const std::exception& e) {
                LoggerService::log(QStringLiteral("%1 failed: %2").arg(s.status, QString::fromUtf8(e.what())));
            }
        };
        queued.push_back(m_queue->add(std::move(task)));
    }
    for (auto& t : queued) {
        try {
            co_await std::move(t);
        } catch (const std::exception& e) {
            LoggerService::log(QStringLiteral("data-sync start-up task: ") + QString::fromUtf8(e.what()));
        }
    }
}
