#pragma once
// The till's one real-time connection to the backend: uploads of sync records and their
// acknowledgements, the changes the backend pushes, payment results, member changes, the
// database upload request and the notice that the sign-in token is no longer valid. It checks
// the connection every 10 s and reconnects it (except on the sign-in page).
#include "common/json.h"
#include "common/observable.h"
#include "model/enums.h"
#include "model/sync_data_info_entity.h"
#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>
#include <optional>

#include "service/socket/socket_io_client.h"
class Timer;

class SocketService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 checkIntervalMs = 10000;
    static constexpr qint64 syncTimeSaveDelayMs = 60000;

    explicit SocketService(QObject* parent = nullptr);
    ~SocketService() override;

    // The registered service (null when none).
    static SocketService* to();

    // Start: the check time, the 10 s connection check, and the socket. Returns this.
    SocketService* init();
    // Makes the socket (first query: sign, path, ver; header "io"), its handlers, and connects.
    void createSocket();
    // Fresh sign, query "sign" and "path" from now on, and a connection when there is none.
    void connect();
    // Disconnects; nothing held for sending is carried into a later session.
    void closeSocket();

    // One upload, only while connected and never held for a later connection (the engine sends
    // it again itself); the record's type chooses the event. True when it went out.
    bool sendSyncData(const SyncDataInfoEntity& record);
    // The same for a record's frame built beforehand (uploadFrame), sent again as it is.
    bool sendUploadFrame(const QString& frame);
    // Acknowledges a pushed change; held until connected.
    void eventNoticeReply(const QString& id, EventNoticeReplyType type);
    // A payment request of the checkout (type "payType"); "设备已离线" when not connected.
    // True when it went out.
    bool sendPayEvent(const SyncDataInfoEntity& record);

    // The socket event of an uploaded record type; none for a type that is never uploaded.
    static std::optional<QString> uploadEventOf(const QString& type);
    // The map that goes on the wire: the record's JSON with "content" decoded. Throws
    // std::invalid_argument when the content is not JSON.
    static Json wireMap(const SyncDataInfoEntity& record);
    // The same as JSON text, the content put in as the JSON text it is (checked, not decoded).
    // Throws as wireMap.
    static std::string wireText(const SyncDataInfoEntity& record);
    // The whole frame of the record's upload under its event (uploadEventOf); throws as wireText.
    static QString uploadFrame(const QString& event, const SyncDataInfoEntity& record);
    // "sign": the sign-in token under the backend's key, Base64. Null (after a logged error)
    // when there is no token, no key, or the token is too long for the key.
    static std::optional<QString> buildSign();

    Observable<bool> isConnected{false};
    Observable<qint64> currentTime{0}; // the last connection check
    std::optional<qint64> syncTime;    // the time of the last pushed change handled
    bool isShowDialog = false;         // set by the disconnect notice while it is open
    bool canShowDialog = true;         // one notice per lost connection

    SocketIoClient* socket() const { return m_socket; }

Q_SIGNALS:
    // The disconnect notice should open (the shell connects it to the notice dialog).
    void disconnectNotice();

private:
    void check();
    void installHandlers();
    void onConnect();
    void onDisconnect();
    void onConnectError();
    void onOnline();
    void onShopInitEvent(const Json& m);
    void onShopSyncEvent(const Json& m, bool device);
    void onMemberEvent(const Json& m);
    void onPayEvent(const Json& m);
    void onSysLogEvent(const Json& m);
    QCoro::Task<void> uploadDatabaseSnapshot();
    void onTokenFail();
    void onEventNoticeReply(const Json& m);
    void updateSyncTime(const Json& time);
    void openNotice();
    static QString currentRoute();

    QPointer<SocketIoClient> m_socket;
    Timer* m_checkTimer = nullptr;
    Timer* m_syncTimeTimer = nullptr;
    qint64 m_pendingSyncTime = 0;
};
