/*
 * Polls the port on a worker thread and hands chunks and errors to the reader's own thread as
 * queued calls. start() ends any earlier worker, takes a new generation and launches run();
 * close() raises the generation, sets m_stop, wakes the worker through an eventfd and joins it.
 * The worker carries its own copy of the generation, so a call queued by an older run no longer
 * matches and emits nothing.
 */
#include "service/device/serial_reader.h"
#include "service/device/serial_port.h"
#include <QMetaObject>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

SerialReader::SerialReader(SerialPort* port, int waitMs, QObject* parent) : QObject(parent), m_port(port), m_waitMs(waitMs) {}

SerialReader::~SerialReader() { close(); }

void SerialReader::start()
{
    close();
    if (!m_port || m_port->handle() < 0)
        return;
    m_wake[0] = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_stop = false;
    const quint64 gen = ++m_generation;
    m_worker = std::thread([this, gen] { run(gen); });
}

void SerialReader::close()
{
    ++m_generation; // whatever is still on its way is dropped
    if (m_worker.joinable()) {
        // Set before the wake-up, so the woken worker finds it true.
        m_stop = true;
        const quint64 one = 1;
        if (m_wake[0] >= 0)
            (void)!::write(m_wake[0], &one, sizeof one);
        m_worker.join();
    }
    // Closed only after the join, because the worker polls this descriptor.
    if (m_wake[0] >= 0)
        ::close(m_wake[0]);
    m_wake[0] = -1;
}

void SerialReader::run(quint64 generation)
{
    const int fd = m_port->handle();
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // Without an eventfd only the port is polled, and a stop is then noticed when bytes come
        // or m_waitMs runs out.
        const int n = ::poll(fds, m_wake[0] >= 0 ? 2 : 1, m_waitMs);
        if (m_stop)
            return;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            deliver(generation, {}, QStringLiteral("wait: %1").arg(errno));
            return;
        }
        if (n == 0)
            continue; // a quiet period is no error
        // A hang-up can arrive with bytes still waiting, so the port is read first and the hang-up
        // is reported only once a read brings nothing.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
            QByteArray chunk;
            const bool ok = (fds[0].revents & POLLNVAL) ? false : m_port->readAvailable(chunk);
            // Sent before any error, so the last bytes arrive ahead of failed().
            if (!chunk.isEmpty())
                deliver(generation, chunk, QString());
            if (!ok) {
                const QString error = m_port->lastError().isEmpty() ? QStringLiteral("read failed") : m_port->lastError();
                deliver(generation, {}, error);
                return;
            }
            if (chunk.isEmpty() && (fds[0].revents & (POLLHUP | POLLERR))) {
                deliver(generation, {}, QStringLiteral("%1 hung up").arg(m_port->name()));
                return;
            }
        }
    }
}

void SerialReader::deliver(quint64 generation, const QByteArray& chunk, const QString& error)
{
    // Queued to the reader's own thread; a reader destroyed meanwhile takes its events with it.
    QMetaObject::invokeMethod(
        this,
        [this, generation, chunk, error] {
            if (generation != m_generation)
                return;
            if (error.isEmpty())
                Q_EMIT received(chunk);
            else
                Q_EMIT failed(error);
        },
        Qt::QueuedConnection);
}
