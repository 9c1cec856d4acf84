#pragma once
// A small socket.io client (Engine.IO 4 / Socket.IO 5) over one WebSocket, for the default
// namespace only. It knows nothing of the till: it connects, answers the server's pings, watches
// the ping time-out, delivers events and sends them, holding what is emitted while it is not
// connected until the next connection. Acknowledgement callbacks are not offered; an ack the
// server asks for is answered empty so that the server does not wait for it.
#include "common/json.h"
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QWebSocket;
class Timer;

class SocketIoClient : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString url;                        // "http://host:port" (or ws://, https://, wss://)
        QString path = QStringLiteral("/socket.io/");
        QList<QPair<QByteArray, QByteArray>> extraHeaders; // sent with the upgrade request
        bool reconnection = true;           // after a lost transport, not after a server "41"
        qint64 reconnectionDelayMs = 1000;  // doubled after each failed attempt ...
        qint64 reconnectionDelayMaxMs = 5000; // ... up to this
        qint64 connectTimeoutMs = 20000;    // from opening to the namespace's answer
    };
    enum class State { disconnected, opening, connecting, connected };
    // A message longer than this is dropped with a log line (a pushed change is kilobytes).
    static constexpr qsizetype maxMessageChars = 2 * 1024 * 1024;

    explicit SocketIoClient(Options options, QObject* parent = nullptr);
    ~SocketIoClient() override;

    // The query of the following connections: a ready query text ("a=1&b=2"), or a map whose
    // keys and values are percent-encoded as URI components.
    void setQuery(const QString& queryText);
    void setQueryMap(const Json& map);
    QString query() const { return m_query; }
    // The address the next connection opens (the query is read anew for each attempt).
    QString connectUrl() const;

    // Opens the connection; does nothing while connected or connecting.
    void connectToServer();
    // Leaves the namespace and closes; no reconnection follows. The send buffer is kept.
    void disconnectFromServer();

    bool isConnected() const { return m_state == State::connected; }
    State state() const { return m_state; }
    QString sid() const { return m_sid; } // the namespace's socket id while connected

    // Sends one event with one data argument; held while not connected and sent, in order,
    // right after the next connection.
    void emitEvent(const QString& event, const Json& data);
    // Sends one event now, only while connected; never held for a later connection. False when
    // it did not go out. For what its sender sends again by itself (an upload awaiting its
    // acknowledgement): a held copy flushed on connect would go out beside the sender's own.
    // It is handed to the network before this returns, not at the event loop's next turn: the
    // sender's work after the send never holds it back.
    bool emitIfConnected(const QString& event, const Json& data);
    // The frame of one event whose data argument is given as JSON text, built once for a
    // sender that sends it again and again; sendFrameIfConnected sends it as emitIfConnected does.
    static QString eventFrame(const QString& event, std::string_view dataJson);
    bool sendFrameIfConnected(const QString& frame);
    int bufferedCount() const { return int(m_sendBuffer.size()); }
    void clearBuffer() { m_sendBuffer.clear(); }

    // Handlers of one event name; each gets the event's first argument (null when none).
    using Handler = std::function<void(const Json& data)>;
    void on(const QString& event, Handler handler);
    void off(const QString& event);

    // The Engine.IO handshake values of the current connection.
    qint64 pingIntervalMs() const { return m_pingInterval; }
    qint64 pingTimeoutMs() const { return m_pingTimeout; }

Q_SIGNALS:
    void connected();
    // "io server disconnect", "io client disconnect", "ping timeout", "transport close",
    // "transport error"
    void disconnected(const QString& reason);
    // The namespace refused us ("44"), the transport failed before connecting, or a time-out.
    void connectError(const QString& message);
    // Every event, with all of its arguments as a JSON array.
    void eventReceived(const QString& event, const Json& args);
    // The server pinged (answered already).
    void ping();

private:
    void openTransport();
    void onTextMessage(const QString& text);
    void onEnginePacket(QChar type, QStringView body);
    void onSocketPacket(QStringView packet);
    void onTransportClosed(const QString& reason);
    void sendRaw(const QString& frame);
    void flushBuffer();
    void resetPingTimeout();
    void stopTimers();
    void scheduleReconnect();
    void dropSocket();
    void dispatch(const QString& event, const Json& args);

    Options m_options;
    QString m_query;
    State m_state = State::disconnected;
    bool m_wanted = false; // connect asked and not cancelled: reconnect after a lost transport
    int m_attempts = 0;
    QString m_sid;
    qint64 m_pingInterval = 25000;
    qint64 m_pingTimeout = 20000;
    QPointer<QWebSocket> m_ws;
    Timer* m_pingTimer = nullptr;
    Timer* m_connectTimer = nullptr;
    Timer* m_reconnectTimer = nullptr;
    std::vector<QString> m_sendBuffer; // whole frames
    std::map<QString, std::vector<Handler>> m_handlers;
};
