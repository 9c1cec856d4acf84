/*
 * Runs the till's end of a local channel: listen creates the server and the token, open adds the
 * child process that receives the channel name and token through its environment, and
 * onNewConnection admits a single peer once its first line carries the token. send puts framed
 * messages in m_pending, and flush moves them to the peer when there is one, so messages sent
 * before the window connects go out in order on admission. close stops the sending first, then
 * ends the socket, the server and the process.
 */
#include "service/customer_display_link.h"
#include "common/json_parse.h"
#include "common/clock.h"
#include "service/core/logger_service.h"
#include "utils/utils.h"
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>

CustomerDisplayLink::CustomerDisplayLink(QString program, QObject* parent) : QObject(parent), m_program(std::move(program)) {}

CustomerDisplayLink::~CustomerDisplayLink() { close(); }

QString CustomerDisplayLink::serverName() const { return m_server ? m_server->fullServerName() : QString(); }

QByteArray CustomerDisplayLink::frame(const QString& method, const QString& argument)
{
    Json j = Json::object();
    j["method"] = method.toStdString();
    j["argument"] = argument.toStdString();
    // The dump escapes line breaks inside the strings, so the one real newline marks the end of
    // the message for a reader that works by lines.
    return QByteArray::fromStdString(j.dump()) + '\n';
}

bool CustomerDisplayLink::listen()
{
    if (m_server)
        return true;
    m_token = Utils::uuid();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(4);
    connect(m_server, &QLocalServer::newConnection, this, &CustomerDisplayLink::onNewConnection);
    const QString name = QStringLiteral("kavento-display-") + Utils::uuid();
    if (!m_server->listen(name)) {
        LoggerService::log(QStringLiteral("customer display channel failed: ") + m_server->errorString());
        // Back to null, so that a later listen starts afresh with a new name and token.
        delete m_server;
        m_server = nullptr;
        return false;
    }
    m_open = true;
    return true;
}

bool CustomerDisplayLink::open(const Json& windowArgs)
{
    if (!listen())
        return false;
    m_process = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(channelEnv), m_server->fullServerName());
    env.insert(QString::fromLatin1(tokenEnv), m_token);
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString program = m_program.isEmpty() ? QCoreApplication::applicationFilePath() : m_program;
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus) {
        // close clears m_open before it ends the process, so an exit is logged only when the
        // window ended by itself.
        if (m_open)
            LoggerService::log(QStringLiteral("customer display ended with code %1").arg(code));
    });
    m_process->start(program, {QStringLiteral("x"), QString::number(windowId), QString::fromStdString(windowArgs.dump())});
    return true;
}

void CustomerDisplayLink::endProcess(QProcess* process)
{
    // Never waited for here: the user-interface thread goes on at once. The process object
    // outlives this link until the window has gone, and is killed if it has not gone in time.
    process->disconnect(this);
    // As a child it would be deleted with this link, and deleting a running QProcess kills it and
    // waits for it.
    process->setParent(nullptr);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->terminate();
    QPointer<QProcess> p(process);
    Clock::current().singleShot(killAfterMs, process, [p] {
        if (p && p->state() != QProcess::NotRunning) {
            LoggerService::log(QStringLiteral("customer display did not end in time; killed"));
            p->kill();
        }
    });
}

void CustomerDisplayLink::onNewConnection()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        if (m_peer) {
            s->disconnectFromServer(); // one window only
            s->deleteLater();
            continue;
        }
        s->setParent(this);
        // The first line must be the token; until then the peer is nobody.
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (m_peer == s) {
                s->readAll(); // the window sends nothing else
                return;
            }
            if (!s->canReadLine()) {
                // Bounds what is buffered for a peer not yet admitted: 257 bytes without a line
                // end close the connection.
                if (s->bytesAvailable() > 256)
                    s->abort();
                return;
            }
            const QByteArray hello = s->readLine().trimmed();
            auto j = readJson(std::string_view(hello.constData(), size_t(hello.size())));
            // Several sockets can be waiting before one is admitted; m_peer is checked again here
            // so that the first valid token wins.
            if (m_peer || !j || !j->is_object() || j->value("hello", std::string()) != m_token.toStdString()) {
                LoggerService::log(QStringLiteral("customer display channel: a peer without the token was refused"));
                s->abort();
                s->deleteLater();
                return;
            }
            // Set before flush, which does nothing without a peer; the queued messages thus leave
            // ahead of anything a connected handler sends.
            m_peer = s;
            flush();
            Q_EMIT connected();
        });
        connect(s, &QLocalSocket::disconnected, this, [this, s] {
            // A refused socket also ends here and must not clear the admitted one.
            if (m_peer == s)
                m_peer = nullptr;
            s->deleteLater();
        });
    }
}

void CustomerDisplayLink::flush()
{
    if (!m_peer)
        return;
    for (const QByteArray& f : std::as_const(m_pending))
        m_peer->write(f);
    m_pending.clear();
    m_peer->flush();
}

bool CustomerDisplayLink::send(const QString& method, const QString& argument)
{
    if (!m_open)
        return false;
    m_pending << frame(method, argument);
    // With a peer the list holds one message and is emptied at once; without one, the 65th message
    // pushes out the first.
    while (m_pending.size() > maxPending)
        m_pending.removeFirst();
    flush();
    return true;
}

void CustomerDisplayLink::close()
{
    if (!m_open && !m_process)
        return;
    // Lets closed fire once: a repeated close, or the one in the destructor, finds m_open already
    // false.
    const bool wasOpen = m_open;
    m_open = false;
    m_pending.clear();
    if (m_peer) {
        m_peer->flush();
        m_peer->disconnectFromServer();
    }
    if (m_server)
        m_server->close();
    if (m_process)
        endProcess(m_process);
    m_process = nullptr;
    if (wasOpen)
        Q_EMIT closed();
}
