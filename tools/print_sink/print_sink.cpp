/*
 * Takes print jobs over loopback connections, driven by socket signals, so it needs a running
 * event loop. Each connection fills a buffer of its own; when the peer disconnects, keep mode
 * passes the buffer to keepJob, which stores it, writes the files if a folder is set and then
 * announces the job.
 */
#include "print_sink/print_sink.h"
#include "print_sink/esc_pos_raster.h"
#include "print_sink/tspl_raster.h"
#include <QDir>
#include <QFile>
#include <QTcpSocket>

PrintSink::PrintSink(Mode mode, quint16 port) : m_mode(mode) { listen(port); }

PrintSink::PrintSink(const QString& name, const QString& folder, quint16 port) : m_name(name), m_folder(folder)
{
    // Made before listening, so the folder is there for the first job.
    QDir().mkpath(folder);
    listen(port);
}

void PrintSink::listen(quint16 port)
{
    // Port 0 lets the system pick a free one. A failure shows only through isListening().
    m_server.listen(QHostAddress::LocalHost, port);
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            ++m_connections;
            // Shared by the two handlers below and freed in the disconnected one, which must stay
            // the last to use it.
            auto* got = new QByteArray;
            if (m_mode == Mode::dropMid) {
                // Read a little, then leave the rest in the kernel and reset: the sender's next
                // writes fail.
                s->setReadBufferSize(1024);
                s->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
            }
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s, got] {
                if (m_mode == Mode::dropMid) {
                    got->append(s->read(1024));
                    // abort() emits disconnected at once and that handler deletes got, so nothing
                    // after it may touch got.
                    if (got->size() >= 1024)
                        s->abort();
                    return;
                }
                got->append(s->readAll());
            });
            QObject::connect(s, &QTcpSocket::disconnected, this, [this, s, got] {
                // Takes the bytes still unread at the close, so the job's tail isn't lost.
                got->append(s->readAll());
                if (m_mode == Mode::keep)
                    keepJob(*got);
                delete got;
                s->deleteLater();
            });
        }
    });
}

void PrintSink::keepJob(const QByteArray& job)
{
    m_jobs.push_back(job);
    const int index = int(m_jobs.size()) - 1;
    if (!m_folder.isEmpty()) {
        // Numbered after what the folder holds already, so a restarted sink adds to it.
        const QDir dir(m_folder);
        const QString stem = m_name.isEmpty() ? QStringLiteral("job") : m_name;
        // The count is only a first guess; the loop below moves past numbers in use. With 0001 and
        // 0003 present it starts at 3, finds it taken and settles on 0004.
        int n = int(dir.entryList({stem + QStringLiteral("-*.bin")}, QDir::Files).size()) + 1;
        QString base;
        do
            base = dir.filePath(QStringLiteral("%1-%2").arg(stem).arg(n++, 4, 10, QLatin1Char('0')));
        while (QFile::exists(base + QStringLiteral(".bin")));
        QFile bin(base + QStringLiteral(".bin"));
        if (bin.open(QIODevice::WriteOnly) && bin.write(job) == job.size())
            m_files << bin.fileName();
        bin.close();
        // A label printer's job speaks TSPL; a receipt printer's ESC/POS.
        const std::vector<QImage> tickets = isTsplJob(job) ? decodeTsplLabels(job) : decodeEscPosRaster(job);
        for (size_t k = 0; k < tickets.size(); ++k) {
            const QString png = QStringLiteral("%1-%2.png").arg(base).arg(k + 1);
            if (tickets[k].save(png, "PNG"))
                m_files << png;
        }
    }
    // Comes last, so a directly connected slot finds the job at jobs()[index] and its files
    // already in files(). It is emitted even if a file could not be written.
    Q_EMIT jobReceived(index);
}
