#include "service/sync/sync_data_service.h"
#include "common/clock.h"
#include "common/registry.h"
#include "service/core/logger_service.h"
#include "service/socket/socket_service.h"
#include "utils/preference_utils.h"
#include <QPointer>

SyncDataService::SyncDataService(QObject* parent) : QObject(parent), m_queue(std::make_unique<PJQueue>())
{
    m_resendTimer = Clock::current().createTimer(this);
    m_resendTimer->setSingleShot(false);
    connect(m_resendTimer, &Timer::timeout, this, &SyncDataService::onResendTick);
}

SyncDataService::~SyncDataService() = default;

SyncDataService* SyncDataService::to() { return Registry::instance().find<SyncDataService>(); }

SyncDataService* SyncDataService::init()
{
    connect(m_queue.get(), &PJQueue::remainingItems, this, [this](int n) { remainingCount.set(n); });
    return this;
}

// ---- publishing and uploading

void SyncDataService::addSyncDataInfo(SyncDataInfoEntity record, bool isAdd)
{
    const bool stored = !isAdd || store(record);
    if (record.isUp == 1) {
        enqueueUpload(std::move(record));
        return;
    }
    if (stored)
        acknowledgeIfOrder(record);
    syncServiceData(record);
}

void SyncDataService::spawnQueued(QCoro::Task<void> task, QString what)
{
    // A task dropped by stopSync ends with the cancellation, which is no error.
    [](QCoro::Task<void> t, QString what) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const QueueCancelledException&) {
        } catch (const std::exception& e) {
            LoggerService::log(what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        } catch (...) {
            LoggerService::log(what + QStringLiteral(": unknown error"));
        }
    }(std::move(task), std::move(what));
}

void SyncDataService::enqueueUpload(SyncDataInfoEntity record)
{
    const QString id = record.id.value_or(QString());
    if (id.isEmpty()) {
        LoggerService::log(QStringLiteral("sync: an outgoing record without an id is not uploaded: ") + jsonText(record.toJson()));
        return;
    }
    if (m_queuedUploads.count(id) || m_setAside.count(id))
        return; // already on its way (a second replay, a repeated publish)
    m_queuedUploads.insert(id);
    spawnQueued(m_queue->add([this, record]() { return uploadTask(record); }), QStringLiteral("sync upload ") + id);
}

QCoro::Task<void> SyncDataService::uploadTask(SyncDataInfoEntity record)
{
    const QString id = *record.id;
    const QString type = record.type.value_or(QString());
    QString fault;
    if (!SocketService::uploadEventOf(type))
        fault = QStringLiteral("its type \"%1\" is never uploaded").arg(type);
    else if (!parseJson(record.content.value_or(QString())))
        fault = QStringLiteral("its content is not JSON");
    if (!fault.isEmpty()) {
        // Sending it would never be acknowledged and would hold every later record back.
        LoggerService::log(QStringLiteral("sync: record %1 set aside, %2; it stays stored").arg(id, fault));
        m_queuedUploads.erase(id);
        m_setAside.insert(id);
        co_return;
    }
    m_queue->pause();
    m_currentUploadId = id;
    m_inFlight = std::move(record);
    m_resendTimer->start(resendIntervalMs);
    co_return;
}

void SyncDataService::onResendTick()
{
    if (!m_currentUploadId.isEmpty()) {
        if (auto* socket = SocketService::to(); socket && m_inFlight)
            socket->sendSyncData(*m_inFlight);
        return;
    }
    m_resendTimer->stop();
    m_queue->resume();
}

QCoro::Task<void> SyncDataService::delSyncDataInfoById(QString id)
{
    if (id.isEmpty() || id != m_currentUploadId)
        co_return;
    removeStored(id);
    m_queuedUploads.erase(id);
    m_currentUploadId.clear();
    m_inFlight.reset();
}

void SyncDataService::stopSync()
{
    ++m_generation;
    m_queue->cancel();
    m_resendTimer->stop();
    m_currentUploadId.clear();
    m_inFlight.reset();
    m_queuedUploads.clear();
    m_pendingIncoming.clear();
    m_queue->resume();
}

// ---- incoming records

void SyncDataService::acknowledgeIfOrder(const SyncDataInfoEntity& record)
{
    const QString type = record.type.value_or(QString());
    std::optional<EventNoticeReplyType> kind;
    if (type == QLatin1String("orderEvent") || type == QLatin1String("subOrderEvent") || type == QLatin1String("deviceOrderEvent")
        || type == QLatin1String("deviceSubOrderEvent"))
        kind = EventNoticeReplyType::order;
    else if (type == QLatin1String("memberCharge"))
        kind = EventNoticeReplyType::memberCharge;
    const QString id = record.id.value_or(QString());
    if (!kind || id.isEmpty() || m_acknowledged.count(id))
        return;
    m_acknowledged.insert(id);
    if (auto* socket = SocketService::to())
        socket->eventNoticeReply(id, *kind);
}

void SyncDataService::syncServiceData(const SyncDataInfoEntity& record) { dispatchIncoming(record, handlers()); }

void SyncDataService::addDeviceSyncDataInfo(SyncDataInfoEntity record)
{
    if (store(record))
        acknowledgeIfOrder(record);
    syncDeviceDataServiceData(record);
}

void SyncDataService::syncDeviceDataServiceData(const SyncDataInfoEntity& record) { dispatchIncoming(record, deviceHandlers()); }

void SyncDataService::dispatchIncoming(const SyncDataInfoEntity& record, const std::vector<HandlerEntry>& table)
{
    const QString type = record.type.value_or(QString());
    const QString id = record.id.value_or(QString());
    Handler handler = nullptr;
    for (const auto& e : table)
        if (type == QLatin1String(e.type)) {
            handler = e.handler;
            break;
        }
    if (!handler)
        return; // a type no handler knows stays stored, unapplied
    if (!id.isEmpty() && (m_pendingIncoming.count(id) || m_appliedIncoming.count(id)))
        return; // the same change again: applied once
    if (!id.isEmpty())
        m_pendingIncoming.insert(id);
    spawnQueued(m_queue->add([this, handler, record]() { return applyTask(handler, record); }),
                QStringLiteral("sync apply %1 %2").arg(type, id));
}

QCoro::Task<void> SyncDataService::applyTask(Handler handler, SyncDataInfoEntity record)
{
    const QString id = record.id.value_or(QString());
    const quint64 generation = m_generation;
    try {
        co_await (this->*handler)(record);
    } catch (...) {
        // Stays stored: the next replay applies it again.
        m_pendingIncoming.erase(id);
        throw;
    }
    m_pendingIncoming.erase(id);
    if (id.isEmpty())
        co_return;
    m_appliedIncoming.insert(id);
    // Applied: gone from the table at once, so that a restart does not apply it twice.
    removeStored(id);
    if (generation == m_generation)
        acknowledgeIfOrder(record); // when storing it had failed, the change is safe only now
}

// ---- replay

QCoro::Task<void> SyncDataService::initData()
{
    for (const SyncDataInfoEntity& r : storedRecords()) {
        if (r.isUp == 1) {
            enqueueUpload(r);
            continue;
        }
        acknowledgeIfOrder(r);
        const QString type = r.type.value_or(QString());
        bool device = false;
        for (const auto& e : deviceHandlers())
            device = device || type == QLatin1String(e.type);
        if (device)
            syncDeviceDataServiceData(r);
        else
            syncServiceData(r);
    }
    auto& prefs = PreferenceUtils::instance();
    if (auto m = prefs.getMap(PreferencesKey::cashierInfo))
        cashierInfo = CashierInfoEntity::fromJson(*m);
    if (auto m = prefs.getMap(PreferencesKey::terminal))
        terminalInfoEntity = TerminalInfoEntity::fromJson(*m);
    co_return;
}
