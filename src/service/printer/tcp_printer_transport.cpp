/*
 * Sends one print job over one socket and turns Qt's signals into a single awaited result. send()
 * checks the address, makes a TcpJob on the heap and waits on a Completer that the job also holds.
 * The job connects, queues its bytes, counts what the socket has written and then closes. Success,
 * socket errors, early closes and timeouts all end in finish(), which reports the first outcome
 * only.
 */
#include "service/printer/tcp_printer_transport.h"
#include "common/clock.h"
#include "common/completer.h"
#include <QTcpSocket>

namespace {
QString reasonOf(QAbstractSocket::SocketError e, const QString& detail)
{
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("连接被拒绝");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("找不到打印机地址");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("打印机中途断开了连接");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("连接超时");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("网络不通");
    default:
        return QStringLiteral("网络错误：") + detail;
    }
}

// One job on one connection; it deletes itself once the outcome is known.
class TcpJob : public QObject {
public:
    TcpJob(QByteArray bytes, Completer<PrintSendResult> done) : m_bytes(std::move(bytes)), m_done(std::move(done))
    {
        m_timer = Clock::current().createTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &Timer::timeout, this, [this] {
            // One timer serves both phases, and m_connected tells whether it was the connection or
            // the transfer that ran out of time.
            finish(false, m_connected ? QStringLiteral("打印机无响应") : QStringLiteral("连接超时"));
        });
        connect(&m_socket, &QTcpSocket::connected, this, [this] {
            m_connected = true;
            // From here the timer measures stalls rather than connecting, and each bytesWritten
            // restarts it, so a long job may take longer than 15 s in total as long as it keeps
            // moving.
            m_timer->start(TcpPrinterTransport::stallTimeoutMs);
            // A 600-byte job is queued as pieces of 250, 250 and 100 bytes. write() only buffers
            // them; progress is reported later through bytesWritten.
            for (qsizetype at = 0; at < m_bytes.size(); at += TcpPrinterTransport::pieceBytes)
                m_socket.write(m_bytes.mid(at, TcpPrinterTransport::pieceBytes));
            // With no bytes there is no bytesWritten to trigger the close, and the job would wait
            // until the stall limit.
            if (m_bytes.isEmpty())
                m_socket.disconnectFromHost();
        });
        connect(&m_socket, &QTcpSocket::bytesWritten, this, [this](qint64 n) {
            m_written += n;
            m_timer->start(TcpPrinterTransport::stallTimeoutMs);
            if (m_written >= m_bytes.size())
                m_socket.disconnectFromHost();
        });
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
            // The count separates a finished job from a cut one: 600 of 600 bytes is a success,
            // 500 of 600 a failure.
            if (m_written >= m_bytes.size())
                finish(true, QString());
            else
                finish(false, QStringLiteral("打印机中途断开了连接"));
        });
        connect(&m_socket, &QTcpSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError e) { finish(false, reasonOf(e, m_socket.errorString())); });
    }

    void start(const QString& host, quint16 port)
    {
        m_timer->start(TcpPrinterTransport::connectTimeoutMs);
        m_socket.connectToHost(host, port);
    }

private:
    void finish(bool ok, const QString& error)
    {
        // abort() below can emit disconnected and so re-enter this method. The flag is set before
        // it, so the nested call returns and the Completer is completed once.
        if (m_finished)
            return;
        m_finished = true;
        m_timer->stop();
        m_socket.abort();
        m_done.complete(PrintSendResult{ok, ok ? QString() : error});
        // Deletion is deferred because finish() runs inside a signal of the job's own socket or
        // timer, which must survive until the handler returns.
        deleteLater();
    }

    QTcpSocket m_socket;
    QByteArray m_bytes;
    Completer<PrintSendResult> m_done;
    Timer* m_timer = nullptr;
    qint64 m_written = 0;
    bool m_connected = false;
    bool m_finished = false;
};
} // namespace

QCoro::Task<PrintSendResult> TcpPrinterTransport::send(QByteArray bytes, PrinterAddress to)
{
    // The range is checked before the cast to quint16, which would wrap 65537 to port 1.
    if (to.address.trimmed().isEmpty() || to.port <= 0 || to.port > 65535)
        co_return PrintSendResult{false, QStringLiteral("打印机地址或端口不正确")};
    Completer<PrintSendResult> done;
    // The job has no parent and no other owner; it lives until finish() schedules its deletion.
    auto* job = new TcpJob(std::move(bytes), done);
    job->start(to.address.trimmed(), quint16(to.port));
    co_return co_await done;
}

QCoro::Task<bool> TcpPrinterTransport::probe(PrinterAddress) { co_return true; }
