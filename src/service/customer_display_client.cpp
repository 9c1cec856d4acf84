/*
 * Connects to the till over a local socket, sends the token as the first line, then turns each
 * well-formed JSON line into a message signal. The constructor only wires the socket;
 * connectToTill starts the exchange, and a lost or failed connection surfaces as disconnected.
 */
#include "service/customer_display_client.h"
#include "common/json_parse.h"
#include "common/json.h"
#include "service/customer_display_link.h"
#include <QDebug>
#include <QLocalSocket>

CustomerDisplayClient::CustomerDisplayClient(QString serverName, QString token, QObject* parent)
    : QObject(parent), m_name(std::move(serverName)), m_token(std::move(token)), m_socket(new QLocalSocket(this))
{
    connect(m_socket, &QLocalSocket::readyRead, this, &CustomerDisplayClient::readLines);
    connect(m_socket, &QLocalSocket::disconnected, this, &CustomerDisplayClient::disconnected);
    // An attempt that fails never reaches the connected state, so the error has to report it.
    connect(m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError) {
        if (m_socket->state() == QLocalSocket::UnconnectedState)
            Q_EMIT disconnected();
    });
    connect(m_socket, &QLocalSocket::connected, this, [this] {
        Json hello = Json::object();
        hello["hello"] = m_token.toStdString();
        m_socket->write(QByteArray::fromStdString(hello.dump()) + '\n');
        m_socket->flush();
    });
}

// Both outputs are overwritten even when the result is false.
bool CustomerDisplayClient::fromEnvironment(QString& serverName, QString& token)
{
    serverName = qEnvironmentVariable(CustomerDisplayLink::channelEnv);
    token = qEnvironmentVariable(CustomerDisplayLink::tokenEnv);
    return !serverName.isEmpty() && !token.isEmpty();
}

void CustomerDisplayClient::connectToTill() { m_socket->connectToServer(m_name); }

bool CustomerDisplayClient::isConnected() const { return m_socket->state() == QLocalSocket::ConnectedState; }

void CustomerDisplayClient::readLines()
{
    // One readyRead can bring several lines; a partial line stays in the socket until its end
    // arrives.
    while (m_socket->canReadLine()) {
        const QByteArray line = m_socket->readLine().trimmed();
        auto j = readJson(std::string_view(line.constData(), size_t(line.size())));
        // A missing key reads as null here, fails is_string and drops the line; the loop goes on
        // with the next one.
        if (!j || !j->is_object() || !(*j)["method"].is_string() || !(*j)["argument"].is_string()) {
            qDebug() << "customer display: a malformed message was dropped";
            continue;
        }
        Q_EMIT message(QString::fromStdString((*j)["method"].get<std::string>()), QString::fromStdString((*j)["argument"].get<std::string>()));
    }
}
