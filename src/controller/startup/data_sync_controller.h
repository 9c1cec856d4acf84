#pragma once
// "/data-sync", between sign-in and the main screen: purges old history, brings the database
// to schema version 23, downloads the shop's master data unless this program version already
// did, starts the long-lived services one after another on a queue of its own, and then
// replaces itself with "/main".
//
// The sequence runs to its end even when the page is left early ("跳过初始化"): skipping
// cancels a download that has not finished, but the services still start. A skip during the
// purge or the upgrade opens "/main" once the database is ready and what an earlier run left to
// send has been replayed, never on a half-upgraded file. The controller keeps itself alive
// until the sequence ends.
#include "common/controller.h"
#include "common/observable.h"
#include "state/startup/data_sync_state.h"
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class PJQueue;

class DataSyncController : public Controller, public std::enable_shared_from_this<DataSyncController> {
    Q_OBJECT
public:
    struct Prompts {
        // The shared question (message, title): true confirmed, false or nothing otherwise.
        std::function<QCoro::Task<std::optional<bool>>(QString message, QString title)> confirm;
    };
    // One start-up task of the services' queue.
    struct ServiceStart {
        QString status;
        std::function<QCoro::Task<void>(DataSyncController&)> run;
    };

    // Asked when the upgrade failed; the reset it starts keeps the sync table's rows, so no
    // unsent record is lost with the rest.
    static inline const QString upgradeFailedText =
        QStringLiteral("数据库升级失败，需要初始化数据库，初始化会造成本地的交易数据清空,确认初始化吗？");
    // The file was written by a newer program (its schema version above 23): the road stops.
    static QString newerDatabaseText(int version);
    static inline const QString syncRowsUnreadableText =
        QStringLiteral("无法读取本机未上传的数据，不能重置本地数据库，请联系管理员");
    static constexpr qint64 mainDelayMs = 2000;
    static inline const QString mainMissingText =
        QStringLiteral("收银主界面尚未完成，暂时无法进入收银。请点击“退出登录”返回登录页。");

    DataSyncController();
    ~DataSyncController() override;

    void setPrompts(Prompts p) { m_prompts = std::move(p); }

    void onInit() override;
    void onReady() override;
    void onClose() override;

    // The whole start-up sequence (what onReady starts).
    QCoro::Task<void> startUp();
    void setProgress(int percent) { state.progress = percent; }
    // The full download into the state; an error counts as a failed step.
    QCoro::Task<void> initData();
    // The schema upgrade; true when the database is at version 23.
    QCoro::Task<bool> updateDbSql();
    // "刷新重试": the download again, then "/main" when it succeeded.
    QCoro::Task<void> retry();
    // "跳过初始化": "/main" at once once the database is ready (else as soon as it is); a
    // download not yet finished stops at its next step.
    void skip();
    // "/main" when this till has the cashier screen; else the page says so and offers sign-out.
    void openMain();
    // "退出登录" of the page when there is no cashier screen to go on to: the sign-in's sync
    // ends, the token goes (the shop's data and settings stay), and the sign-in page opens.
    QCoro::Task<void> signOut();

    // The services' start-up, in order (the last one opens "/main" 2 s after it began).
    static const std::vector<ServiceStart>& serviceStarts();
    PJQueue& queue() { return *m_queue; }
    bool isSkipped() const { return m_skipped; }

    DataSyncState state;
    // The database is ready (upgraded and replayed, or its failure answered): "跳过初始化"
    // opens "/main" at once; before, a tap waits for it.
    Observable<bool> canSkip{false};
    // The whole sequence has run (tests wait for it).
    Observable<bool> finished{false};
    // There is no cashier screen to go on to: the page shows mainMissingText and "退出登录".
    Observable<bool> mainMissing{false};
    // The road stopped for good (a database of a newer program): the status says why, and the
    // page offers only "退出登录".
    Observable<bool> stopped{false};

private:
    QCoro::Task<bool> reinitialiseDatabase();
    QCoro::Task<void> startServices();
    void openMainIfStillHere();

    Prompts m_prompts;
    std::unique_ptr<PJQueue> m_queue;
    bool m_skipped = false;
    bool m_downloading = false;
    int m_newerVersion = 0;
};
