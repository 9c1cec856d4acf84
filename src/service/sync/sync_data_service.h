#pragma once
// The sync engine. Every change this till makes to shared data is published here as one sync
// record: stored in the local sync queue first, then uploaded over the socket channel one record
// at a time and sent again every second until the backend acknowledges it by its id; only the
// acknowledgement deletes it. The backend's own changes arrive here as incoming records: stored,
// applied to the local tables one at a time by one handler per type, and deleted once applied.
// What is still stored when the program stops is replayed when the main screen next starts.
#include "common/completer.h"
#include "common/observable.h"
#include "model/cashier_info_entity.h"
#include "model/member_info_entity.h"
#include "model/order_entity.h"
#include "model/sync_data_info_entity.h"
#include "model/terminal_info_entity.h"
#include "service/sync/pushed_record_check.h"
#include "utils/pj_queue.h"
#include <QObject>
#include <QString>
#include <functional>
#include <exception>
#include <stdexcept>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <qcoro/qcorotask.h>

class AudioService;
class SyncDataSqlService;
class Timer;

class SyncDataService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 resendIntervalMs = 1000;
    static constexpr qint64 cashierWatchMs = 1000;
    // A pushed record whose handler fails is tried this often in a run, applyRetryMs apart (behind
    // the records that came meanwhile), then set aside: kept in the table, logged with its
    // reason, never applied by a replay.
    static constexpr int applyAttempts = 3;
    static constexpr qint64 applyRetryMs = 5000;

    // Thrown by a handler whose work needs the cashier screen (merging a table's sub-order into
    // its open order): the record stays stored and is applied once the screen is up.
    struct CashierNeeded : std::exception {
        const char* what() const noexcept override { return "the cashier screen is not up"; }
    };

    // Thrown by a handler that refuses what it got (a row its table cannot hold): the record is
    // set aside at once, its reason logged once (and shown to the cashier when there is a text
    // for them).
    struct Refused : std::runtime_error {
        explicit Refused(const std::string& why, QString toCashier = QString())
            : std::runtime_error(why), toCashier(std::move(toCashier))
        {
        }
        QString toCashier;
    };

    explicit SyncDataService(QObject* parent = nullptr);
    ~SyncDataService() override;

    // The registered engine (null when none).
    static SyncDataService* to();
    // Subscribes the remaining count to the queue. Returns this.
    SyncDataService* init();

    // Publishes an outgoing record ("isUp" 1) or accepts an incoming one; returns at once.
    // isAdd false: the record is already stored.
    void addSyncDataInfo(SyncDataInfoEntity record, bool isAdd = true);
    // The backend acknowledged an upload: only the record in flight counts. Its row goes at
    // once and the next record is sent at once.
    QCoro::Task<void> delSyncDataInfoById(QString id);
    // The socket (re)connected: the record in flight is sent on the new connection now.
    void onSocketConnected();
    // The replay at the start of the main screen: every stored record in "createdAt" order, then
    // the clerk and terminal records from the preferences.
    QCoro::Task<void> initData();
    // The rule a pushed record of that type is checked by before its handler runs (null for a
    // type no handler takes).
    static const PushedRecordCheck::Rule* ruleOf(const QString& type);
    // Incoming records: the general dispatcher, and the records of the shop's other tills.
    void syncServiceData(const SyncDataInfoEntity& record);
    void addDeviceSyncDataInfo(SyncDataInfoEntity record);
    void syncDeviceDataServiceData(const SyncDataInfoEntity& record);
    // Accepts a paid online order as it arrives (automatic acceptance); once per order.
    QCoro::Task<void> saveTakeawayOrder(OrderEntity order);
    // How an acceptance of a paid online order ended.
    enum class OnlineAccept { accepted, alreadyHandled, failed };
    // The acceptance shared by the automatic one and the cashier's: the order, its statistics
    // rows, its "netOrder" row and the record "eventAcceptOrder" are written together, then its
    // sell-out counts are taken and its receipt and kitchen ticket printed. waiting: the order
    // waits in "netOrder" and is claimed only while it still waits there (a second tap, or an
    // automatic acceptance racing the cashier, accepts nothing); else it is stored there as
    // accepted unless it is there already.
    // countSoldOut takes the order's lines off the sell-out limits (the cashier screen's).
    using CountSoldOut = std::function<QCoro::Task<void>(std::vector<GoodsCartEntity>)>;
    static QCoro::Task<OnlineAccept> acceptOnlineOrder(OrderEntity order, bool waiting, CountSoldOut countSoldOut);
    // The record that tells the backend an online order or table batch was taken (or, from the
    // orders page, let go of): {"id", "type"}, and the batch's "masterId" when the engine took it.
    static SyncDataInfoEntity acceptanceRecord(const OrderEntity& order, bool subOrder, bool withMasterId = false);

    // The end of a sign-in (SignInSync::end): drops the queued tasks, stops the resend timer,
    // forgets the record in flight and writes what the table still holds back; the stored rows
    // stay and go out after the next replay. The number of tasks dropped.
    int stopSync();
    // Outgoing records stored and not yet acknowledged (what a sign-out would leave unsent); the
    // rows set aside are not among them.
    QCoro::Task<int> pendingUploadCount() const;
    // Outgoing records of this run not acknowledged yet: queued or in flight (not those set aside,
    // which no wait would send).
    int unsentCount() const { return int(m_queuedUploads.size()); }
    // Outgoing records of this run that cannot be sent (unknown type, content that is not JSON):
    // kept in the table, marked set aside there, left out of the upload order and the counts.
    const std::set<QString>& setAsideIds() const { return m_setAside; }

    // Uploads, one at a time in their order; paused while one waits for its acknowledgement.
    PJQueue& queue() { return *m_queue; }
    // Incoming records, applied one at a time: never behind an unacknowledged upload (a pushed
    // online order is taken while the backend is slow to acknowledge). The download holds it.
    PJQueue& applyQueue() { return *m_applyQueue; }
    QString currentUploadId() const { return m_currentUploadId; }

    // Values other parts read.
    QString registerType = QStringLiteral("market"); // the shop's business mode
    QString bg;                                      // the pages' background picture
    std::optional<CashierInfoEntity> cashierInfo;    // the signed-in clerk
    std::optional<TerminalInfoEntity> terminalInfoEntity;
    Observable<int> remainingCount{0}; // tasks queued or running in the engine's two queues

private:
    using Handler = QCoro::Task<void> (SyncDataService::*)(SyncDataInfoEntity);
    struct HandlerEntry {
        const char* type;
        Handler handler;
        PushedRecordCheck::Rule rule = {}; // what its content must be before the handler runs
    };
    static const std::vector<HandlerEntry>& handlers();
    static const std::vector<HandlerEntry>& deviceHandlers();

    // Writes the record to the sync queue table; the completer says whether it was stored.
    Completer<bool> store(const SyncDataInfoEntity& record);
    static Completer<bool> alreadyStored();
    void removeApplied(const QString& id);
    QCoro::Task<std::vector<SyncDataInfoEntity>> storedRecords() const;
    void enqueueUpload(SyncDataInfoEntity record, Completer<bool> stored);
    QCoro::Task<void> uploadTask(SyncDataInfoEntity record, Completer<bool> stored);
    void onResendTick();
    void sendInFlight();
    void acceptIncoming(SyncDataInfoEntity record, Completer<bool> stored, bool device);
    void dispatchIncoming(const SyncDataInfoEntity& record, const std::vector<HandlerEntry>& table, Completer<bool> stored);
    QCoro::Task<void> applyTask(const HandlerEntry* entry, SyncDataInfoEntity record, Completer<bool> stored, bool device);
    // The record its handler may take (its long display texts cut), or none when it was refused
    // and set aside.
    std::optional<SyncDataInfoEntity> refuseOrCut(const HandlerEntry& entry, const SyncDataInfoEntity& record, Completer<bool> stored,
                                                  bool device);
    void applyFailed(SyncDataInfoEntity record, const QString& failure, bool device, Completer<bool> stored, bool refused,
                     const QString& toCashier = QString());
    // Who this till is, as the pushed records are checked against it (PushedRecordCheck).
    PushedRecordCheck::Mine mine() const;
    // A row of this shop's that came without its shop's id gets it where its table keeps one.
    void fillShopId(Json& map, const QString& table) const;
    // A table service's write that failed: refused when the row lacks a column its table needs,
    // else thrown to be tried again; either way naming the table.
    [[noreturn]] static void writeFailed(const QString& table, const Json& row);
    void setAside(const SyncDataInfoEntity& record, const QString& reason, Completer<bool> stored);
    void markSetAside(const QString& id, const QString& reason, Completer<bool> stored);
    void acknowledgeIfOrder(const SyncDataInfoEntity& record);
    void spawnQueued(QCoro::Task<void> task, QString what);

    // Handlers of incoming records, one per type.
    enum class Patch { update, upsert };
    static Json contentMap(const SyncDataInfoEntity& record);
    static QString deleteIdOf(const Json& map);
    template <class E, class Sql, Patch P, void (*Refresh)()> QCoro::Task<void> syncTableData(SyncDataInfoEntity record);
    QCoro::Task<void> syncGoodsData(SyncDataInfoEntity record);
    QCoro::Task<void> syncGoodsStockData(SyncDataInfoEntity record);
    QCoro::Task<void> syncSalePromotionData(SyncDataInfoEntity record);
    QCoro::Task<void> syncPrintTemplateData(SyncDataInfoEntity record);
    QCoro::Task<void> syncShopData(SyncDataInfoEntity record);
    QCoro::Task<void> syncPrinterDeviceData(SyncDataInfoEntity record);
    QCoro::Task<void> syncCashConfigData(SyncDataInfoEntity record);
    QCoro::Task<void> syncTerminalData(SyncDataInfoEntity record);
    QCoro::Task<void> syncTableSubscribeConfigData(SyncDataInfoEntity record);
    QCoro::Task<void> syncOrderNoConfigData(SyncDataInfoEntity record);
    QCoro::Task<void> syncCashExtendRecipeData(SyncDataInfoEntity record);
    QCoro::Task<void> syncShopScoreConfigData(SyncDataInfoEntity record);
    QCoro::Task<void> syncNothing(SyncDataInfoEntity record);
    QCoro::Task<void> syncOrder(SyncDataInfoEntity record);
    QCoro::Task<void> syncSubOrder(SyncDataInfoEntity record);
    QCoro::Task<void> syncMemberChargeOrder(SyncDataInfoEntity record);
    QCoro::Task<void> deviceSyncOrder(SyncDataInfoEntity record);
    QCoro::Task<void> deviceSyncSubOrder(SyncDataInfoEntity record);
    // The pieces the order handlers share.
    // This till's terminal: the cashier screen's record when it is up, else the engine's.
    std::optional<TerminalInfoEntity> thisTerminal() const;
    bool isAcceptingTill() const;
    bool isAutoAccept() const;
    OrderEntity memberChargeOrderFor(const MemberInfoEntity& member) const;
    void onCashierWatch();
    void setCashier(OrderEntity& order, bool fromRecord) const;
    QCoro::Task<void> refreshMemberOfClosedOrder(OrderEntity& order) const;
    QCoro::Task<void> putOnWaitingList(OrderEntity order, bool recountFirst);
    void publishAcceptance(const OrderEntity& order, bool subOrder);
    static void printReceipt(const OrderEntity& order);
    static void printOrderAndKitchen(const OrderEntity& order);
    // The spoken prompts, only with the cash-desk settings' voice switch on.
    void announce(const std::function<QCoro::Task<void>(AudioService&)>& say) const;
    void leaveCheckoutIfSettling(const QString& orderId);
    bool voiceOn() const;

    std::unique_ptr<PJQueue> m_queue;
    std::unique_ptr<PJQueue> m_applyQueue;
    std::shared_ptr<SyncDataSqlService> m_syncSql; // one: it holds the batched writes
    Timer* m_resendTimer = nullptr;
    QString m_currentUploadId;
    std::optional<SyncDataInfoEntity> m_inFlight;
    QString m_inFlightFrame; // its frame, built once for every send of it
    std::set<QString> m_queuedUploads;   // queued or in flight, not acknowledged
    std::set<QString> m_pendingIncoming; // queued, not applied yet
    std::set<QString> m_appliedIncoming; // applied in this run (a repeated push is not applied again)
    std::set<QString> m_acknowledged;    // pushed orders acknowledged in this run
    std::map<QString, int> m_applyAttempts; // failed attempts of pushed records, by id
    std::set<QString> m_setAside;
    // Incoming records that wait for the cashier screen, with the handler table they belong to.
    std::vector<std::pair<SyncDataInfoEntity, bool>> m_waitingForCashier;
    Timer* m_cashierWatch = nullptr;
    quint64 m_generation = 0; // moves on at each stopSync: tasks of an earlier session end quietly
};
