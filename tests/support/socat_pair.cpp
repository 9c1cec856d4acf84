/*
 * Keeps a socat process that joins two pseudo-terminals under link names in a temp directory, and
 * works on one of them through a plain file descriptor. start() has to succeed before
 * openDevice(), and openDevice() before reading or writing. The link paths outlast a restart,
 * while the process and the descriptor are replaced.
 */
#include "support/socat_pair.h"
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

SocatPair::SocatPair() = default;

SocatPair::~SocatPair()
{
    closeDevice();
    stop();
}

QString SocatPair::tillEnd() const { return m_dir.filePath(QStringLiteral("till")); }
QString SocatPair::deviceEnd() const { return m_dir.filePath(QStringLiteral("device")); }

bool SocatPair::start()
{
    stop();
    m_socat = std::make_unique<QProcess>();
    m_socat->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_socat->start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + deviceEnd(), QStringLiteral("pty,raw,echo=0,link=") + tillEnd()});
    if (!m_socat->waitForStarted(5000))
        return false;
    // A started process has not necessarily made its links yet, so both are polled for.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (QFileInfo::exists(tillEnd()) && QFileInfo::exists(deviceEnd()))
            return true;
        QThread::msleep(10);
    }
    return false;
}

void SocatPair::stop()
{
    if (!m_socat)
        return;
    m_socat->terminate();
    if (!m_socat->waitForFinished(3000)) {
        m_socat->kill();
        m_socat->waitForFinished(3000);
    }
    m_socat.reset();
    // socat removes its links on the way out; a killed one may leave them.
    ::unlink(tillEnd().toLocal8Bit().constData());
    ::unlink(deviceEnd().toLocal8Bit().constData());
}

bool SocatPair::restart()
{
    // The old descriptor belongs to a terminal that ends with socat, so it is closed first and the
    // new one opened by name.
    closeDevice();
    stop();
    return start() && openDevice();
}

bool SocatPair::openDevice()
{
    closeDevice();
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
    m_fd = ::open(deviceEnd().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    return m_fd >= 0;
}

void SocatPair::closeDevice()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool SocatPair::deviceWrite(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write() may take only part: if 200 of 300 bytes go, the next round offers the remaining
        // 100.
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

QByteArray SocatPair::deviceRead(int waitMs, int atLeast)
{
    QByteArray out;
    QDeadlineTimer deadline(waitMs);
    // At the deadline the result may be shorter than atLeast, even empty; it may also be longer,
    // as one read takes up to 256 bytes.
    while (out.size() < atLeast && !deadline.hasExpired()) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, int(std::max<qint64>(1, deadline.remainingTime()))) <= 0)
            continue;
        char buf[256];
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n > 0)
            out.append(buf, n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            break;
    }
    return out;
}
