/*
 * Keeps one socket.io connection to the backend and moves records both ways over it. init() starts
 * a repeating check and builds the client; from then on each check that finds isConnected false,
 * away from the login route, tries again with a freshly built sign. Pushed messages become records
 * for SyncDataService or calls to the cashier and pay hooks, and those that carry a sync time end
 * in updateSyncTime, which saves it after a delay. Uploads go out only while isConnected is true,
 * and the server's "eventNoticeReply" later deletes the uploaded record.
 */
#include "service/socket/socket_service.h"
#include "common/json_parse.h"
#include "api/system_api.h"
#include "common/app_info.h"
#include "common/clock.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "platform_service/app_paths.h"
#include "platform_service/install_settings.h"
#include "service/core/info_log.h"
#include "service/core/logger_service.h"
#include "service/socket/socket_io_client.h"
#include "service/sync/cashier_sync_hooks.h"
#include "service/sync/pay_sync_hooks.h"
#include "service/sync/sign_in_sync.h"
#include "service/sync/sync_data_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "utils/async_utils.h"
#include "utils/http/rsa_utils.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <stdexcept>

namespace {
// Compared with the current route: on kMain a lost connection may raise the notice, on kLogin
// check() makes no attempt to connect.
const QString kMain = QStringLiteral("/main");
const QString kLogin = QStringLiteral("/clerk/login");

// The record types that are uploaded and the events they go out on.
const std::pair<const char*, const char*> kUploadEvents[] = {
    {"orderEvent", "orderEvent"},
    {"memberChange", "memberEvent"},
    {"tableEvent", "tableEvent"},
    {"backCheckoutEvent", "backCheckoutEvent"},
    {"subOrderEvent", "subOrderEvent"},
    {"handoverWork", "handoverEvent"},
    {"device", "deviceEvent"},
    // the stored name of the device kind; a publisher that writes it means the same records
    {"deviceEvent", "deviceEvent"},
    {"stopWorkEvent", "stopWorkEvent"},
    {"eventAcceptOrder", "eventAcceptOrder"},
    {"refundTableAllOrder", "refundTableAllOrder"},
    {"printerEvent", "printerEvent"},
    {"labelTemplateConfig", "labelTemplateConfig"},
    {"product", "shopSyncEvent"},
    {"category", "shopSyncEvent"},
    {"productPause", "shopSyncEvent"},
};

// Reads one member without throwing. A message that is not an object, a missing key and a null
// value all give a null QString; a value that is not a string comes back as its JSON text, so an
// id sent as a number can still be compared and looked up.
QString text(const Json& m, const char* key)
{
    if (!m.is_object() || !m.contains(key))
        return QString();
    const Json& v = m[key];
    if (v.is_string())
        return toQ(v.get<std::string>());
    return v.is_null() ? QString() : jsonText(v);
}

// A pushed message's "time" must be an integer; anything else stops its handler there.
qint64 messageTime(const Json& t)
{
    if (t.is_number_integer())
        return t.get<qint64>();
    // A float without a fraction counts as an integer: 1700000000000.0 survives the round trip
    // through qint64 and is taken, while 1.5 becomes 1, differs from 1.5 and falls through to the
    // throw.
    if (t.is_number_float() && t.get<double>() == double(qint64(t.get<double>())))
        return qint64(t.get<double>());
    throw std::invalid_argument("message without an integer \"time\": " + t.dump());
}
} // namespace

// Both timers are only set up here. The repeating one is started by init(), the single-shot one by
// updateSyncTime() whenever a message brings a new time.
SocketService::SocketService(QObject* parent) : QObject(parent)
{
    m_checkTimer = Clock::current().createTimer(this);
    m_checkTimer->setSingleShot(false);
    QObject::connect(m_checkTimer, &Timer::timeout, this, &SocketService::check);
    m_syncTimeTimer = Clock::current().createTimer(this);
    m_syncTimeTimer->setSingleShot(true);
    // The lambda reads m_pendingSyncTime when the timer fires, not when it was started, so the
    // newest time is the one saved.
    QObject::connect(m_syncTimeTimer, &Timer::timeout, this,
                     [this] { PreferenceUtils::instance().saveInteger(PreferencesKey::syncTime, m_pendingSyncTime); });
}

// The client is a child of this object and would be deleted by the QObject base only after the
// members here are gone, so it is closed while they still exist.
SocketService::~SocketService()
{
    if (m_socket)
        m_socket->disconnectFromServer();
}

SocketService* SocketService::to() { return Registry::instance().find<SocketService>(); }

// A missing token does not make this fail: the client is then created but left unopened, and the
// check timer tries again through connect(). Returns this so that the call can be chained.
SocketService* SocketService::init()
{
    currentTime.set(Clock::current().nowMs());
    m_checkTimer->start(checkIntervalMs);
    createSocket();
    return this;
}

QString SocketService::currentRoute()
{
    auto* nav = Navigator::find();
    return nav ? nav->currentRoute() : QString();
}

// Reads the token anew on each call, so the next connection uses the sign-in of that moment. An
// empty optional means that no connection may be opened; both callers return on it.
std::optional<QString> SocketService::buildSign()
{
    const QString token = PreferenceUtils::instance().getString(PreferencesKey::token);
    if (token.isEmpty()) {
        LoggerService::log(QStringLiteral("socket: no sign-in token, no connection"));
        return std::nullopt;
    }
    try {
        return RsaUtils::encryptWithBackendKey(token.toUtf8());
    } catch (const std::exception& e) {
        // A token too long for the key (117 bytes for 1024 bits) or no key: say so, connect not.
        LoggerService::log(QStringLiteral("socket: cannot build the sign: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// Replaces the client with a new one. Its handlers are installed before it is opened, so the first
// connected signal and the first events find them. Without a sign it stays in m_socket, closed but
// ready, and a later connect() only has to set the query and open it.
void SocketService::createSocket()
{
    if (m_socket) {
        m_socket->disconnectFromServer();
        // deleteLater keeps the old client alive until control is back in the event loop, so it
        // can be replaced even from inside one of its own handlers.
        m_socket->deleteLater();
    }
    SocketIoClient::Options o;
    o.url = InstallSettings::current().socketUrl;
    // One random id per client object: connect() reuses the client, so its later attempts send the
    // same id until createSocket() makes another.
    o.extraHeaders = {{"io", QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1()}};
    m_socket = new SocketIoClient(o, this);
    installHandlers();
    const auto sign = buildSign();
    if (!sign)
        return;
    Json query = Json::object();
    query["sign"] = toStd(*sign);
    query["path"] = "APP";
    query["ver"] = toStd(AppInfo::version);
    m_socket->setQueryMap(query);
    m_socket->connectToServer();
}

void SocketService::connect()
{
    if (!m_socket) {
        createSocket();
        return;
    }
    const auto sign = buildSign();
    if (!sign)
        return;
    Json query = Json::object();
    query["sign"] = toStd(*sign);
    query["path"] = "APP";
    // The sign is renewed before each attempt because the client reads its query anew when it
    // opens, and closeSocket() has emptied it after a sign-out.
    m_socket->setQuery(Utils::encode(query));
    m_socket->connectToServer();
}

// Closes the session but keeps the client and its handlers, so the next connect() reuses them.
void SocketService::closeSocket()
{
    // The sync time waiting for its save belongs to this sign-in's shop: saved now, so that it
    // never lands in the preferences of the next one.
    if (m_syncTimeTimer->isActive()) {
        m_syncTimeTimer->stop();
        PreferenceUtils::instance().saveInteger(PreferencesKey::syncTime, m_pendingSyncTime);
    }
    if (!m_socket)
        return;
    // What waits to be sent belongs to this session (its token, its shop), and so does the sign
    // of its query: a reconnection made before the next connect() carries none.
    m_socket->clearBuffer();
    // Disconnecting leaves the send buffer as it is, which is why it has to be cleared separately
    // above; otherwise its frames would go out on the next session's connection.
    m_socket->disconnectFromServer();
    m_socket->setQuery(QString());
}

// Runs on every tick of the check timer. The client reconnects by itself only after a lost
// transport; this also covers a disconnect made by the server and a start without a token.
void SocketService::check()
{
    if (!isConnected.get()) {
        if (currentRoute() == kLogin)
            return;
        connect();
    }
    currentTime.set(Clock::current().nowMs());
}

// Handlers belong to one client object, so every new client needs this call. They capture this
// directly, which holds because the client is a child of the service.
void SocketService::installHandlers()
{
    SocketIoClient* s = m_socket;
    QObject::connect(s, &SocketIoClient::connected, this, &SocketService::onConnect);
    QObject::connect(s, &SocketIoClient::disconnected, this, &SocketService::onDisconnect);
    QObject::connect(s, &SocketIoClient::connectError, this, &SocketService::onConnectError);
    s->on(QStringLiteral("online"), [this](const Json&) { onOnline(); });
    s->on(QStringLiteral("shopInitEvent"), [this](const Json& m) { onShopInitEvent(m); });
    s->on(QStringLiteral("shopSyncEvent"), [this](const Json& m) { onShopSyncEvent(m, false); });
    // Shares the handler of "shopSyncEvent"; the flag only chooses which SyncDataService method
    // takes the record.
    s->on(QStringLiteral("deviceDataSyncEvent"), [this](const Json& m) { onShopSyncEvent(m, true); });
    s->on(QStringLiteral("memberEvent"), [this](const Json& m) { onMemberEvent(m); });
    s->on(QStringLiteral("payEvent"), [this](const Json& m) { onPayEvent(m); });
    s->on(QStringLiteral("sysLogEvent"), [this](const Json& m) { onSysLogEvent(m); });
    s->on(QStringLiteral("tokenFail"), [this](const Json&) { onTokenFail(); });
    s->on(QStringLiteral("eventNoticeReply"), [this](const Json& m) { onEventNoticeReply(m); });
    // "chatMsg", "msgReply", "shopSyncNullEvent", "systemInitComplete", "eventNotice": nothing.
}

void SocketService::onConnect()
{
    if (currentRoute() == kMain) {
        canShowDialog = true;
        ToastUtils::toastSuccess(QStringLiteral("网络连接成功"));
    }
    // Must be set before onSocketConnected(): sendUploadFrame() refuses to send while the flag is
    // false, so an upload repeated from there would not go out.
    isConnected.set(true);
    // The upload in flight went out on the connection that was lost, if at all: now on this one.
    if (auto* sync = SyncDataService::to())
        sync->onSocketConnected();
}

// Gives at most one notice each time canShowDialog is set. onConnect() sets it on the main route
// and this call clears it, so of several failed attempts in a row only the first can emit. The
// flag is used up even when a dialog is already showing.
void SocketService::openNotice()
{
    if (canShowDialog && !isShowDialog)
        Q_EMIT disconnectNotice();
    canShowDialog = false;
}

void SocketService::onDisconnect()
{
    isConnected.set(false);
    if (currentRoute() == kMain)
        openNotice();
}

// Called for each failed attempt. It needs no route test of its own, since openNotice() stays
// silent unless canShowDialog is set.
void SocketService::onConnectError()
{
    isConnected.set(false);
    openNotice();
}

// Answers the server's "online" with the time stored in the preferences, which also replaces the
// syncTime held in memory.
void SocketService::onOnline()
{
    syncTime = PreferenceUtils::instance().getInteger(PreferencesKey::syncTime);
    m_socket->emitEvent(QStringLiteral("shopSyncInit"), Json{{"time", *syncTime}});
}

// Rebuilds the message as a record with isUp 0 and route "add". The content is stored as JSON
// text, the form wireMap() and wireText() expect. Unlike the sync events, this one leaves the sync
// time alone. value() throws on a message that is not an object, so nothing is added then.
void SocketService::onShopInitEvent(const Json& m)
{
    Json r = Json::object();
    r["id"] = m.value("id", Json());
    r["type"] = m.value("type", Json());
    r["isUp"] = 0;
    r["route"] = "add";
    r["content"] = toStd(jsonText(m.value("content", Json())));
    r["createdAt"] = m.value("createdAt", Json());
    if (auto* sync = SyncDataService::to())
        sync->addSyncDataInfo(SyncDataInfoEntity::fromJson(r));
}

void SocketService::onShopSyncEvent(const Json& m, bool device)
{
    // A message of type "syncTime" carries no record and only moves the sync time.
    if (text(m, "type") != QLatin1String("syncTime")) {
        Json r = Json::object();
        r["id"] = m.value("id", Json());
        r["type"] = m.value("type", Json());
        r["syncType"] = "sync";
        r["isUp"] = 0;
        r["route"] = m.value("route", Json());
        r["content"] = toStd(jsonText(m.value("content", Json())));
        r["createdAt"] = m.value("time", Json());
        if (auto* sync = SyncDataService::to()) {
            SyncDataInfoEntity record = SyncDataInfoEntity::fromJson(r);
            if (device)
                sync->addDeviceSyncDataInfo(std::move(record));
            else
                sync->addSyncDataInfo(std::move(record));
        }
    }
    // Comes after the record is handed over, so an exception while building it leaves the sync
    // time where it was.
    updateSyncTime(m.value("time", Json()));
}

// Refreshes the member attached at the cashier when the pushed change concerns that same member;
// for another member, or with none attached, only the sync time moves.
void SocketService::onMemberEvent(const Json& m)
{
    auto* cashier = Registry::instance().find<CashierSyncHooks>();
    const QString memberId = m.is_object() ? text(m.value("content", Json()), "memberId") : QString();
    if (cashier && !memberId.isEmpty()) {
        const auto attached = cashier->attachedMember();
        if (attached && attached->id.value_or(QString()) == memberId) {
            const QString telephone = attached->telephone.value_or(QString());
            // The lambda captures nothing and takes its values as parameters: a coroutine copies
            // its parameters into its own frame, while captures would live in the temporary lambda
            // object, which is gone once this statement ends.
            spawn([](QString telephone, QString memberId) -> QCoro::Task<void> {
                auto* c = Registry::instance().find<CashierSyncHooks>();
                if (!c)
                    co_return;
                auto search = c->searchMemberByTelephone(telephone);
                auto found = co_await std::move(search);
                c = Registry::instance().find<CashierSyncHooks>(); // the screen may have gone meanwhile
                if (found && c) {
                    // Another member may have been attached, or this one removed, during the
                    // search. The result is stored only if the same id is still attached.
                    const auto still = c->attachedMember();
                    if (still && still->id.value_or(QString()) == memberId)
                        c->setAttachedMember(*found);
                }
            }(telephone, memberId),
                  "memberEvent");
        }
    }
    // Does not wait for the search started above.
    updateSyncTime(m.value("time", Json()));
}

void SocketService::onPayEvent(const Json& m)
{
    const PayStatusEntity status = PayStatusEntity::fromJson(m.value("content", Json()));
    if (auto* pay = Registry::instance().find<PaySyncHooks>())
        pay->onPayStatusEvent(status);
    updateSyncTime(m.value("time", Json()));
}

void SocketService::onSysLogEvent(const Json& m)
{
    // Missing content becomes null, for which text() returns a null string, so such a message ends
    // here as well.
    if (text(m.value("content", Json()), "name") != QLatin1String("database"))
        return;
    spawn(uploadDatabaseSnapshot(), "database upload");
}

// Has the database worker write a copy, uploads it and removes it, whether or not the backend took
// it. If the copy cannot be made, the reason is logged and nothing is uploaded. A null reply
// counts as not taken.
QCoro::Task<void> SocketService::uploadDatabaseSnapshot()
{
    // A copy made by the engine's backup, never the live file: that one may be mid-write, and
    // the newest sales may still sit in its WAL beside it.
    const QString dir = QDir(AppPaths::cacheDir()).filePath(QStringLiteral("database-upload"));
    QDir().mkpath(dir);
    // Only the owner may enter the folder, because the copy holds the whole database.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString copy = QDir(dir).filePath(QFileInfo(AppPaths::databaseFile()).fileName());
    try {
        // The path is captured by value, so the job has its own copy while it runs in the worker.
        std::function<void(SqlConnection&)> job = [copy](SqlConnection& c) { c.backupTo(copy); };
        auto snapshot = SqlDatabase::current().inWorker<void>(std::move(job));
        co_await std::move(snapshot);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("database upload: no snapshot could be made: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    // Read now because the copy is removed before the log lines that report its size.
    const qint64 size = QFileInfo(copy).size();
    auto upload = system_api::uploadSqliteDataFile(copy);
    const Json reply = co_await std::move(upload);
    QFile::remove(copy);
    if (reply.is_null())
        LoggerService::log(QStringLiteral("database upload: the snapshot (%1 bytes) was not taken by the backend").arg(size));
    else
        InfoLog::write(QStringLiteral("database upload: a snapshot of %1 bytes made with the backup API was sent").arg(size));
}

void SocketService::onTokenFail()
{
    SignInSync::end(QStringLiteral("the backend refused the sign-in token (\"tokenFail\")"));
    // Without a stored token buildSign() returns nothing, so check() cannot connect again with the
    // refused one.
    PreferenceUtils::instance().removeKey(PreferencesKey::token);
    if (auto* nav = Navigator::find())
        nav->resetTo(kLogin);
}

// The server has confirmed an upload: the record is deleted by its id first, and the sync time
// moves only after that has finished.
void SocketService::onEventNoticeReply(const Json& m)
{
    const QString id = text(m, "id");
    const Json time = m.value("time", Json());
    // The service may be destroyed while the deletion is awaited; the QPointer is then null and
    // the time is left alone. The id and time are copies because m is only a reference to the
    // handler's argument.
    QPointer<SocketService> self(this);
    spawn([](QPointer<SocketService> self, QString id, Json time) -> QCoro::Task<void> {
        if (auto* sync = SyncDataService::to()) {
            auto ack = sync->delSyncDataInfoById(id);
            co_await std::move(ack);
        }
        if (self)
            self->updateSyncTime(time);
    }(self, id, time),
          "eventNoticeReply");
}

void SocketService::updateSyncTime(const Json& time)
{
    // Throws on an invalid time before anything is changed. After it, syncTime is up to date at
    // once, while the preferences follow when the timer fires, so a burst of messages does not
    // cost a write for each.
    const qint64 t = messageTime(time);
    syncTime = t;
    m_pendingSyncTime = t;
    m_syncTimeTimer->start(syncTimeSaveDelayMs);
}

// Exact, case-sensitive lookup: "product" gives "shopSyncEvent", while "payType" is not in the
// table and gives nothing, as such records go out through sendPayEvent().
std::optional<QString> SocketService::uploadEventOf(const QString& type)
{
    const QByteArray t = type.toUtf8();
    for (const auto& [recordType, event] : kUploadEvents)
        if (t == recordType)
            return QString::fromLatin1(event);
    return std::nullopt;
}

// The record keeps its content as a string of JSON text; it is decoded here so that the server
// receives a JSON value and not a quoted string. Throws if the text cannot be read.
Json SocketService::wireMap(const SyncDataInfoEntity& record)
{
    Json map = record.toJson();
    const auto content = readJson(record.content.value_or(QString()));
    if (!content)
        throw std::invalid_argument("the record's content is not JSON");
    map["content"] = *content;
    return map;
}

std::string SocketService::wireText(const SyncDataInfoEntity& record)
{
    // The content is JSON text already: checked, and put in as it is, instead of decoded into a
    // value and written out again for every upload.
    const QByteArray content = record.content.value_or(QString()).toUtf8();
    // Only a view into the bytes of content, which must therefore stay alive and unchanged until
    // the replace below.
    const std::string_view contentText(content.constData(), size_t(content.size()));
    // The text is put into the frame unparsed, so broken JSON in one record would make the whole
    // message unreadable.
    if (!isJsonText(contentText))
        throw std::invalid_argument("the record's content is not JSON");
    Json map = record.toJson();
    map["content"] = nullptr; // where the content goes
    // A nested object or array could hold a "content":null of its own, and the search might then
    // hit the wrong place; such a record takes the slow way.
    bool flat = true;
    for (const auto& [key, value] : map.items())
        flat = flat && !value.is_structured();
    // The replace handler turns invalid UTF-8 into the replacement character; the default would
    // throw.
    std::string out = map.dump(-1, ' ', false, Json::error_handler_t::replace);
    // In a map of plain values the key is the only place where a quote, "content", a quote and
    // a colon stand unescaped: a quote inside a string value is escaped, and a value is never
    // followed by a colon.
    static constexpr std::string_view placeholder = "\"content\":null";
    const size_t at = flat ? out.find(placeholder) : std::string::npos;
    if (at == std::string::npos) // never so today; a record with a value of its own the slow way
        return wireMap(record).dump(-1, ' ', false, Json::error_handler_t::replace);
    // The placeholder is 14 characters long and its last 4 are the null. In
    // {"content":null,"id":"7"} it is found at 1, so the 4 characters from 11 are replaced; with
    // {"a":1} as content the result is {"content":{"a":1},"id":"7"}.
    out.replace(at + placeholder.size() - 4, 4, contentText);
    return out;
}

// Split from sending so that a frame can be built once and passed to sendUploadFrame() repeatedly.
// Throws, through wireText(), when the content is not JSON.
QString SocketService::uploadFrame(const QString& event, const SyncDataInfoEntity& record)
{
    return SocketIoClient::eventFrame(event, wireText(record));
}

// False means that nothing went out: offline, a type without an upload event, or a refusal by the
// client. True means only that it was sent; the confirmation arrives later as "eventNoticeReply".
// Content that is not JSON throws instead.
bool SocketService::sendSyncData(const SyncDataInfoEntity& record)
{
    if (!m_socket || !isConnected.get())
        return false;
    const auto event = uploadEventOf(record.type.value_or(QString()));
    if (!event)
        return false;
    return sendUploadFrame(uploadFrame(*event, record));
}

bool SocketService::sendUploadFrame(const QString& frame)
{
    if (!m_socket || !isConnected.get())
        return false;
    // The client tests its own state again and never holds the frame for later, so the caller has
    // to repeat it after a false.
    return m_socket->sendFrameIfConnected(frame);
}

// Unlike uploads, this reply is held by the client while offline and sent after the next
// connection, unless closeSocket() clears it first. Without a client it is dropped.
void SocketService::eventNoticeReply(const QString& id, EventNoticeReplyType type)
{
    if (!m_socket)
        return;
    m_socket->emitEvent(QStringLiteral("eventNoticeReply"), Json{{"id", toStd(id)}, {"type", toStd(enumName(type))}});
}

// Sends a record of type "payType" only. The connection is tested first because emitEvent() would
// otherwise hold the event and send it on a later connection; the user is told instead. True means
// it was handed to the client, not that the server has answered.
bool SocketService::sendPayEvent(const SyncDataInfoEntity& record)
{
    if (!m_socket || !isConnected.get()) {
        ToastUtils::toastError(QStringLiteral("设备已离线"));
        return false;
    }
    if (record.type.value_or(QString()) != QLatin1String("payType"))
        return false;
    m_socket->emitEvent(QStringLiteral("payEvent"), wireMap(record));
    return true;
}
