#include "service/sync/sync_data_service.h"
#include "common/clock.h"
#include "common/registry.h"
#include "common/json_parse.h"
#include "service/core/info_log.h"
#include "service/core/logger_service.h"
#include "service/socket/socket_service.h"
#include "service/sync/cashier_sync_hooks.h"
#include "sql/service/sync_data_sql_service.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>

SyncDataService::SyncDataService(QObject* parent)
    : QObject(parent), m_queue(std::make_unique<PJQueue>()), m_applyQueue(std::make_unique<PJQueue>()),
      m_syncSql(std::make_shared<SyncDataSqlService>())
{
    m_resendTimer = Clock::current().createTimer(this);
    m_resendTimer->setSingleShot(false);
    connect(m_resendTimer, &Timer::timeout, this, &SyncDataService::onResendTick);
    m_cashierWatch = Clock::current().createTimer(this);
    m_cashierWatch->setSingleShot(false);
    connect(m_cashierWatch, &Timer::timeout, this, &SyncDataService::onCashierWatch);
}

SyncDataService::~SyncDataService() = default;

SyncDataService* SyncDataService::to() { return Registry::instance().find<SyncDataService>(); }

SyncDataService* SyncDataService::init()
{
    const auto count = [this](int) { remainingCount.set(m_queue->remainingCount() + m_applyQueue->remainingCount()); };
    connect(m_queue.get(), &PJQueue::remainingItems, this, count);
    connect(m_applyQueue.get(), &PJQueue::remainingItems, this, count);
    return this;
}

// ---- the sync queue table

Completer<bool> SyncDataService::alreadyStored()
{
    Completer<bool> c;
    c.complete(true);
    return c;
}

Completer<bool> SyncDataService::store(const SyncDataInfoEntity& record)
{
    Completer<bool> done;
    spawn([](std::shared_ptr<SyncDataSqlService> sql, SyncDataInfoEntity r, Completer<bool> done) -> QCoro::Task<void> {
        auto add = sql->add(r);
        const bool ok = co_await std::move(add);
        if (!ok) // the table service keeps it and tries again until it is stored
            sql->batchAdd(r);
        done.complete(ok);
    }(m_syncSql, record, done),
          "sync store");
    return done;
}

void SyncDataService::removeApplied(const QString& id)
{
    m_syncSql->batchDelByIds({id});
    m_syncSql->flush(); // now: a restart must not find an applied record
}

QCoro::Task<std::vector<SyncDataInfoEntity>> SyncDataService::storedRecords() const
{
    m_syncSql->flush();
    auto list = m_syncSql->getAllList();
    co_return co_await std::move(list);
}

QCoro::Task<int> SyncDataService::pendingUploadCount() const
{
    auto count = m_syncSql->counts();
    const auto n = co_await std::move(count);
    co_return n ? n->outgoing : 0;
}

// ---- publishing and uploading

void SyncDataService::addSyncDataInfo(SyncDataInfoEntity record, bool isAdd)
{
    Completer<bool> stored = isAdd ? store(record) : alreadyStored();
    if (record.isUp == 1)
        enqueueUpload(std::move(record), stored);
    else
        acceptIncoming(std::move(record), stored, false);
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

void SyncDataService::enqueueUpload(SyncDataInfoEntity record, Completer<bool> stored)
{
    const QString id = record.id.value_or(QString());
    if (id.isEmpty()) {
        LoggerService::log(QStringLiteral("sync: an outgoing record without an id is not uploaded: ") + jsonText(record.toJson()));
        return;
    }
    if (m_queuedUploads.count(id) || m_setAside.count(id))
        return; // already on its way (a second replay, a repeated publish)
    m_queuedUploads.insert(id);
    spawnQueued(m_queue->add([this, record, stored]() { return uploadTask(record, stored); }),
                QStringLiteral("sync upload ") + id);
}

QCoro::Task<void> SyncDataService::uploadTask(SyncDataInfoEntity record, Completer<bool> stored)
{
    const QString id = *record.id;
    const quint64 generation = m_generation;
    // Sent only once stored: the acknowledgement's delete can never overtake the insert.
    const bool wasStored = co_await stored;
    if (generation != m_generation)
        co_return; // the sign-in ended meanwhile: the next one replays it from the table
    if (!wasStored)
        LoggerService::log(QStringLiteral("sync: record %1 could not be stored yet (tried again); uploaded meanwhile").arg(id));
    const QString type = record.type.value_or(QString());
    QString fault;
    QString frame;
    if (const auto event = SocketService::uploadEventOf(type); !event)
        fault = QStringLiteral("its type \"%1\" is never uploaded").arg(type);
    else
        try {
            frame = SocketService::uploadFrame(*event, record);
        } catch (const std::invalid_argument&) {
            fault = QStringLiteral("its content is not JSON");
        }
    if (!fault.isEmpty()) {
        // Sending it would never be acknowledged and would hold every later record back. Marked
        // in its row, so that no count waits for it and no later run tries it again.
        LoggerService::log(QStringLiteral("sync: record %1 set aside, %2; it stays stored").arg(id, fault));
        m_queuedUploads.erase(id);
        m_setAside.insert(id);
        markSetAside(id, QStringLiteral("upload: ") + fault, stored);
        co_return;
    }
    m_queue->pause();
    m_currentUploadId = id;
    m_inFlight = std::move(record);
    m_inFlightFrame = std::move(frame);
    sendInFlight();
}

void SyncDataService::sendInFlight()
{
    // Out now when connected; either way the resend timer comes back to it a second after this
    // send, so that a copy never follows another sooner.
    if (auto* socket = SocketService::to(); socket && m_inFlight)
        socket->sendUploadFrame(m_inFlightFrame);
    m_resendTimer->start(resendIntervalMs);
}

void SyncDataService::onResendTick()
{
    if (!m_currentUploadId.isEmpty()) {
        sendInFlight();
        return;
    }
    m_resendTimer->stop();
}

void SyncDataService::onSocketConnected()
{
    if (!m_currentUploadId.isEmpty())
        sendInFlight();
}

QCoro::Task<void> SyncDataService::delSyncDataInfoById(QString id)
{
    if (id.isEmpty() || id != m_currentUploadId)
        co_return;
    // On file before anything else goes out, so that a restart never sends it again; its row
    // is deleted once the next record is on its way, while that one travels. When the journal
    // cannot be written, the row goes first, as the only record of the acknowledgement.
    const bool noted = m_syncSql->noteAcknowledged(id);
    if (!noted)
        m_syncSql->delAcknowledged(id);
    m_queuedUploads.erase(id);
    m_currentUploadId.clear();
    m_inFlight.reset();
    m_inFlightFrame.clear();
    m_resendTimer->stop();
    m_queue->resume(); // the next record goes out now, not after a pause
    if (noted)
        m_syncSql->delAcknowledged(id);
}

int SyncDataService::stopSync()
{
    ++m_generation;
    const int dropped = m_queue->remainingCount() + m_applyQueue->remainingCount();
    m_queue->cancel();
    m_applyQueue->cancel();
    m_resendTimer->stop();
    m_currentUploadId.clear();
    m_inFlight.reset();
    m_inFlightFrame.clear();
    m_queuedUploads.clear();
    m_pendingIncoming.clear();
    m_applyAttempts.clear();
    m_setAside.clear(); // counted and looked at again by the next replay
    m_waitingForCashier.clear();
    m_cashierWatch->stop();
    m_queue->resume();
    m_applyQueue->resume();
    // A write still waiting for its delay would otherwise land after whatever the next
    // sign-in does to the table (a shop switch empties it).
    m_syncSql->flush();
    return dropped;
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

void SyncDataService::acceptIncoming(SyncDataInfoEntity record, Completer<bool> stored, bool device)
{
    // A pushed order is acknowledged once it is safe here: stored (or else applied, below).
    spawn([](QPointer<SyncDataService> self, SyncDataInfoEntity r, Completer<bool> stored) -> QCoro::Task<void> {
        const bool ok = co_await stored;
        if (ok && self)
            self->acknowledgeIfOrder(r);
    }(this, record, stored),
          "sync acknowledge");
    dispatchIncoming(record, device ? deviceHandlers() : handlers(), stored);
}

const PushedRecordCheck::Rule* SyncDataService::ruleOf(const QString& type)
{
    for (const auto* table : {&handlers(), &deviceHandlers()})
        for (const HandlerEntry& e : *table)
            if (type == QLatin1String(e.type))
                return &e.rule;
    return nullptr;
}

void SyncDataService::syncServiceData(const SyncDataInfoEntity& record) { dispatchIncoming(record, handlers(), alreadyStored()); }

void SyncDataService::addDeviceSyncDataInfo(SyncDataInfoEntity record)
{
    Completer<bool> stored = store(record);
    acceptIncoming(std::move(record), stored, true);
}

void SyncDataService::syncDeviceDataServiceData(const SyncDataInfoEntity& record)
{
    dispatchIncoming(record, deviceHandlers(), alreadyStored());
}

void SyncDataService::dispatchIncoming(const SyncDataInfoEntity& record, const std::vector<HandlerEntry>& table,
                                       Completer<bool> stored)
{
    const QString type = record.type.value_or(QString());
    const QString id = record.id.value_or(QString());
    const HandlerEntry* entry = nullptr;
    for (const auto& e : table)
        if (type == QLatin1String(e.type)) {
            entry = &e;
            break;
        }
    if (!entry)
        return; // a type no handler knows stays stored, unapplied
    if (!id.isEmpty() && (m_pendingIncoming.count(id) || m_appliedIncoming.count(id)))
        return; // the same change again: applied once
    const bool device = &table == &deviceHandlers();
    std::optional<SyncDataInfoEntity> checked = refuseOrCut(*entry, record, stored, device);
    if (!checked)
        return;
    if (!id.isEmpty())
        m_pendingIncoming.insert(id);
    spawnQueued(m_applyQueue->add([this, entry, r = std::move(*checked), stored, device]() { return applyTask(entry, r, stored, device); }),
                QStringLiteral("sync apply %1 %2").arg(type, id));
}

std::optional<SyncDataInfoEntity> SyncDataService::refuseOrCut(const HandlerEntry& entry, const SyncDataInfoEntity& record,
                                                               Completer<bool> stored, bool device)
{
    // Checked as it arrives: a record that cannot be right is set aside at once and waits for
    // nothing, so that no flood of them holds back the records that can be applied. Content
    // that is no JSON map is left to the handler, which fails on it and is tried again.
    const auto parsed = parseJsonChecked(record.content.value_or(QString()));
    if (!parsed.value || !parsed.value->is_object())
        return record;
    const QString id = record.id.value_or(QString());
    const auto refusal = PushedRecordCheck::problem(id, record.route.value_or(QString()), *parsed.value, entry.rule, mine());
    if (!refusal.why.isEmpty()) {
        const QString toCashier = refusal.paidAmounts && entry.rule.paid == PushedRecordCheck::Rule::Paid::online
                                      ? QStringLiteral("收到一笔金额有误的线上订单，未入账，请联系管理员核对")
                                      : QString();
        applyFailed(record, refusal.why, device, stored, true, toCashier);
        return std::nullopt;
    }
    if (!refusal.cut)
        return record;
    // A display text beyond the bound is cut and the record kept: the handler takes the cut one.
    SyncDataInfoEntity cut = record;
    cut.content = jsonText(*refusal.cut);
    InfoLog::write(QStringLiteral("sync: %1 %2 (route \"%3\"): a text longer than %4 characters is cut to them")
                       .arg(record.type.value_or(QString()), id.left(PushedRecordCheck::kMaxIdChars), record.route.value_or(QString()).left(PushedRecordCheck::kMaxIdChars))
                       .arg(PushedRecordCheck::kMaxTextChars));
    return cut;
}

void SyncDataService::onCashierWatch()
{
    if (!Registry::instance().isRegistered<CashierSyncHooks>())
        return;
    m_cashierWatch->stop();
    auto waiting = std::move(m_waitingForCashier);
    m_waitingForCashier.clear();
    for (auto& [record, device] : waiting) {
        m_pendingIncoming.erase(record.id.value_or(QString()));
        dispatchIncoming(record, device ? deviceHandlers() : handlers(), alreadyStored());
    }
}

QCoro::Task<void> SyncDataService::applyTask(const HandlerEntry* entry, SyncDataInfoEntity record, Completer<bool> stored, bool device)
{
    const QString id = record.id.value_or(QString());
    const quint64 generation = m_generation;
    QString failure;
    QString toCashier;
    bool refused = false;
    try {
        auto apply = (this->*entry->handler)(record);
        co_await std::move(apply);
    } catch (const CashierNeeded&) {
        // Stays stored and pending; applied as soon as the cashier screen is up.
        if (generation != m_generation)
            co_return;
        InfoLog::write(QStringLiteral("sync: the pushed %1 record %2 waits for the cashier screen").arg(record.type.value_or(QString()), id));
        m_waitingForCashier.emplace_back(record, device);
        if (!m_cashierWatch->isActive())
            m_cashierWatch->start(cashierWatchMs);
        co_return;
    } catch (const Refused& e) {
        failure = QString::fromUtf8(e.what());
        toCashier = e.toCashier;
        refused = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!failure.isEmpty()) {
        if (generation == m_generation)
            applyFailed(std::move(record), failure, device, stored, refused, toCashier);
        co_return;
    }
    m_pendingIncoming.erase(id);
    m_applyAttempts.erase(id);
    if (id.isEmpty())
        co_return;
    m_appliedIncoming.insert(id);
    // Applied: gone from the table at once (after its insert), so that a restart does not
    // apply it twice.
    // (A record whose store failed is still pending in the table service; the delete waits for it.)
    co_await stored;
    removeApplied(id);
    if (generation == m_generation)
        acknowledgeIfOrder(record); // not stored: the change is safe only now
}

void SyncDataService::applyFailed(SyncDataInfoEntity record, const QString& failure, bool device, Completer<bool> stored, bool refused,
                                  const QString& toCashier)
{
    const QString id = record.id.value_or(QString());
    // Type and id, then the route, each as far as a line can hold it (a refused id may be a megabyte).
    const auto cut = [](const std::optional<QString>& t) { return t.value_or(QString()).left(PushedRecordCheck::kMaxIdChars); };
    const QString what = QStringLiteral("%1 %2").arg(cut(record.type), id.isEmpty() ? QStringLiteral("(no id)") : cut(record.id));
    const QString route = QStringLiteral("route \"%1\"").arg(cut(record.route));
    if (refused) {
        m_pendingIncoming.erase(id);
        m_applyAttempts.erase(id);
        LoggerService::log(QStringLiteral("sync: %1 refused and set aside (%2): %3").arg(what, route, failure.left(PushedRecordCheck::kMaxTextChars)));
        if (!toCashier.isEmpty())
            ToastUtils::toastError(toCashier);
        setAside(record, QStringLiteral("refused: ") + failure, stored);
        return;
    }
    const int attempt = id.isEmpty() ? applyAttempts : ++m_applyAttempts[id];
    if (attempt < applyAttempts) {
        // Behind whatever came meanwhile: a record that fails never holds the later ones back.
        LoggerService::log(QStringLiteral("sync: %1 could not be applied (%2, attempt %3 of %4): %5").arg(what, route).arg(attempt).arg(applyAttempts).arg(failure));
        const quint64 generation = m_generation;
        Clock::current().singleShot(applyRetryMs, this, [this, record, device, stored, generation] {
            if (generation != m_generation)
                return;
            m_pendingIncoming.erase(record.id.value_or(QString()));
            dispatchIncoming(record, device ? deviceHandlers() : handlers(), stored);
        });
        return;
    }
    // Set aside: kept in the table for whoever looks into it, never applied by a replay again.
    m_pendingIncoming.erase(id);
    m_applyAttempts.erase(id);
    LoggerService::log(QStringLiteral("sync: %1 set aside after %2 attempts (%3), never applied: %4").arg(what).arg(attempt).arg(route, failure));
    setAside(record, QStringLiteral("apply: ") + failure, stored);
}

PushedRecordCheck::Mine SyncDataService::mine() const
{
    // The shop of the sign-in, as the shop choice stored it; this till's own terminal, as its
    // binding (or the download's terminal step) stored it. A pushed terminal record never names
    // it: one without this id is refused, so the id stored is always the binding's.
    PushedRecordCheck::Mine m;
    auto& prefs = PreferenceUtils::instance();
    if (const auto shop = prefs.getMap(PreferencesKey::storeInfo))
        m.shopId = PushedRecordCheck::idText(shop->value("id", Json()));
    if (const auto terminal = prefs.getMap(PreferencesKey::terminal))
        m.terminalId = PushedRecordCheck::idText(terminal->value("id", Json()));
    if (m.terminalId.isEmpty() && terminalInfoEntity && terminalInfoEntity->id)
        m.terminalId = *terminalInfoEntity->id;
    return m;
}

void SyncDataService::setAside(const SyncDataInfoEntity& record, const QString& reason, Completer<bool> stored)
{
    const QString id = record.id.value_or(QString());
    if (id.isEmpty())
        return;
    m_appliedIncoming.insert(id); // a repeated push of it is not tried again in this run
    markSetAside(id, reason, stored);
    acknowledgeIfOrder(record);
}

void SyncDataService::markSetAside(const QString& id, const QString& reason, Completer<bool> stored)
{
    // Once its insert is in: the mark is an update of the row.
    spawn([](std::shared_ptr<SyncDataSqlService> sql, QString id, QString reason, Completer<bool> stored) -> QCoro::Task<void> {
        co_await stored;
        sql->markSetAside(id, reason);
    }(m_syncSql, id, reason, stored),
          "sync set aside");
}

// ---- replay

QCoro::Task<void> SyncDataService::initData()
{
    // The clerk and this till's record first: the replayed handlers ask for them (which till
    // accepts online orders, who takes a sub-order), and the first one starts at once.
    auto& prefs = PreferenceUtils::instance();
    if (auto m = prefs.getMap(PreferencesKey::cashierInfo))
        cashierInfo = CashierInfoEntity::fromJson(*m);
    if (auto m = prefs.getMap(PreferencesKey::terminal))
        terminalInfoEntity = TerminalInfoEntity::fromJson(*m);
    auto list = storedRecords();
    const auto rows = co_await std::move(list);
    int up = 0;
    int setAside = 0;
    for (const SyncDataInfoEntity& r : rows) {
        if (r.syncType == SyncDataSqlService::kSetAside) {
            ++setAside;
            continue;
        }
        if (r.isUp == 1) {
            ++up;
            enqueueUpload(r, alreadyStored());
            continue;
        }
        // Records of the other tills are replayed like the others.
        const QString type = r.type.value_or(QString());
        bool device = false;
        for (const auto& e : deviceHandlers())
            device = device || type == QLatin1String(e.type);
        acceptIncoming(r, alreadyStored(), device);
    }
    if (!rows.empty())
        InfoLog::write(QStringLiteral("sync replay: %1 outgoing and %2 incoming stored record(s), %3 set aside")
                           .arg(up)
                           .arg(int(rows.size()) - up - setAside)
                           .arg(setAside));
}
