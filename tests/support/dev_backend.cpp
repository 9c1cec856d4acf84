#include "support/dev_backend.h"
#include "common/registry.h"
#include "platform_service/install_settings.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <gtest/gtest.h>

DevBackend::DevBackend() = default;
DevBackend::~DevBackend() { stop(); }

bool DevBackend::start()
{
    m_data = std::make_unique<QTemporaryDir>();
    return launch(0);
}

// Leaves m_data and m_lastPort alone, since startAgain() needs both; only the process and the
// current port are dropped.
void DevBackend::kill()
{
    if (m_proc && m_proc->state() != QProcess::NotRunning) {
        m_proc->kill();
        m_proc->waitForFinished(5000);
    }
    m_proc.reset();
    m_port = 0;
}

// Refuses when nothing was launched before: an attached backend has no m_data, and m_lastPort
// stays 0 until a launch has succeeded.
bool DevBackend::startAgain()
{
    if (!m_data || m_lastPort == 0)
        return false;
    kill();
    return launch(m_lastPort);
}

bool DevBackend::launch(int port)
{
    // Both are cleared first because the loop below waits until both are set; values left from an
    // earlier run would end it at once.
    m_port = 0;
    m_keyFile.clear();
    const QString src = qEnvironmentVariable("KV_SOURCE_DIR");
    const QString server = QDir(src).filePath(QStringLiteral("devbackend/server.js"));
    if (!QFile::exists(server)) {
        m_error = QStringLiteral("no devbackend at ") + server;
        return false;
    }
    m_proc = std::make_unique<QProcess>();
    // Keeps error output out of the lines parsed below; it is read only for the failure message.
    m_proc->setProcessChannelMode(QProcess::SeparateChannels);
    m_proc->setProgram(QStringLiteral("node"));
    m_proc->setArguments({server, QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"), m_data->path(),
                          QStringLiteral("--exit-with-parent")});
    m_proc->start();
    if (!m_proc->waitForStarted(10000)) {
        m_error = QStringLiteral("node did not start: ") + m_proc->errorString();
        return false;
    }
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && (m_port == 0 || m_keyFile.isEmpty())) {
        // A wait that times out after 200 ms also returns false, so only a process that is no
        // longer running ends the loop early.
        if (!m_proc->waitForReadyRead(200) && m_proc->state() != QProcess::Running)
            break;
        out += m_proc->readAllStandardOutput();
        for (const QByteArray& line : out.split('\n')) {
            // The offsets are the prefix lengths: "listening on 8080" cut at 13 leaves "8080", and
            // "public key " is 11 characters long. The two lines may come in either order and in
            // different reads.
            if (line.startsWith("listening on "))
                m_port = line.mid(13).trimmed().toInt();
            else if (line.startsWith("public key "))
                m_keyFile = QString::fromLocal8Bit(line.mid(11).trimmed());
        }
    }
    if (m_port == 0 || m_keyFile.isEmpty()) {
        // Has to come before stop(), which discards the process and with it the unread error
        // output.
        m_error = QStringLiteral("devbackend did not report its port: ") + QString::fromLocal8Bit(out + m_proc->readAllStandardError());
        stop();
        return false;
    }
    m_lastPort = m_port;
    return true;
}

bool DevBackend::attach(int port, const QString& keyFile)
{
    if (port <= 0 || !QFile::exists(keyFile)) {
        m_error = QStringLiteral("no stand-in to attach to at port %1 with key %2").arg(port).arg(keyFile);
        return false;
    }
    // With no process and no data directory of its own, an attached object has nothing for stop()
    // or kill() to end.
    m_port = m_lastPort = port;
    m_keyFile = keyFile;
    m_attached = true;
    return true;
}

void DevBackend::stop()
{
    if (m_proc && m_proc->state() != QProcess::NotRunning) {
        m_proc->terminate();
        if (!m_proc->waitForFinished(5000))
            m_proc->kill();
    }
    m_proc.reset();
    m_port = 0;
}

QString DevBackend::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/web-netty").arg(m_port); }
QString DevBackend::socketUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

Json DevBackend::control(const QString& method, const QString& route, const Json& body)
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1/__control/%2").arg(m_port).arg(route)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
    QNetworkReply* reply = nam.sendCustomRequest(req, method.toLatin1(), payload);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Bounds the wait to 15 s. The loop is the timer's context, so a timer still pending after an
    // early answer goes away with the loop.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray data = reply->readAll();
    reply->deleteLater();
    // The HTTP status is not looked at: a JSON error body is returned like any other answer, and
    // whatever does not parse becomes null.
    return parseJson(std::string_view(data.constData(), size_t(data.size()))).value_or(Json());
}

void DevBackend::reset(bool keepSessions)
{
    if (m_attached)
        return; // the other till's test owns the stand-in's state
    Json b = Json::object();
    b["keepSessions"] = keepSessions;
    post(QStringLiteral("reset"), b);
}

void DevBackend::useInSettings() const
{
    auto* s = Registry::instance().find<InstallSettings>();
    if (!s)
        return;
    // The values are copied, so a backend started on another port needs this call again;
    // startAgain() keeps the port and so the URLs.
    s->backendUrl = baseUrl();
    s->socketUrl = socketUrl();
    s->rsaPublicKeyFile = m_keyFile;
}

DevBackend* DevBackend::shared()
{
    // Started once per test program and stopped when it exits.
    static std::unique_ptr<DevBackend> instance;
    // Set before the attempt, so a failed start is reported once and later callers get nullptr
    // without waiting for another try.
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto b = std::make_unique<DevBackend>();
        const int parentPort = qEnvironmentVariableIntValue("KV_DEV_BACKEND_PORT");
        if (parentPort > 0 ? b->attach(parentPort, qEnvironmentVariable("KV_DEV_BACKEND_KEY")) : b->start()) {
            instance = std::move(b);
            // Whichever of the two hooks runs first stops the server, and the other finds the
            // pointer empty. The exit hook covers a program that ends without the application's
            // quit signal.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { instance.reset(); });
            std::atexit([] { instance.reset(); });
        } else {
            ADD_FAILURE() << "stand-in backend: " << b->error().toStdString();
        }
    }
    return instance.get();
}
