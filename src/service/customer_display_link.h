#pragma once
// The till's side of the customer-display window: starts the window as a second process of this
// executable ("<program> x <windowId> '<json>'"), and sends it string messages ("orderEvent",
// "adEvent") over a local socket that only this user can open. The channel's random name and a
// one-time token reach the child through its environment; a peer that does not present the
// token is dropped.
#include "common/json.h"
#include <QObject>
#include <QPointer>
#include <QLocalSocket>
#include <QStringList>

class QLocalServer;
class QProcess;

class CustomerDisplayLink : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 windowId = 1;
    static constexpr const char* channelEnv = "KAVENTO_DISPLAY_CHANNEL";
    static constexpr const char* tokenEnv = "KAVENTO_DISPLAY_TOKEN";
    // Messages kept while the window is still starting.
    static constexpr int maxPending = 64;

    // program: the executable to start (this one when empty).
    explicit CustomerDisplayLink(QString program = QString(), QObject* parent = nullptr);
    ~CustomerDisplayLink() override;

    // Opens the channel and starts the window process with the window arguments.
    bool open(const Json& windowArgs);
    // Opens only the channel (the window is started by someone else, as in tests).
    bool listen();
    // Sends one message; queued until the window has connected. False once closed.
    bool send(const QString& method, const QString& argument);
    // Ends the window: closes the channel (the window quits when it loses it) and asks the
    // process to end, killing it killAfterMs later if it has not; returns at once.
    void close();
    static constexpr qint64 killAfterMs = 2000;

    bool isOpen() const { return m_open; }
    bool isConnected() const { return m_peer != nullptr; }
    QString serverName() const;
    QString token() const { return m_token; }
    QProcess* process() const { return m_process; }

    static QByteArray frame(const QString& method, const QString& argument);

Q_SIGNALS:
    void connected();
    void closed();

private:
    void onNewConnection();
    void endProcess(QProcess* process);
    void flush();

    QString m_program;
    QLocalServer* m_server = nullptr;
    QPointer<QLocalSocket> m_peer;
    QProcess* m_process = nullptr;
    QString m_token;
    QList<QByteArray> m_pending;
    bool m_open = false;
};
