#include "support/print_devices.h"
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>
#include <unistd.h>

// ---- the sink

PrinterSink::PrinterSink(Mode mode) : m_mode(mode)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            ++m_connections;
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
                    if (got->size() >= 1024)
                        s->abort();
                    return;
                }
                got->append(s->readAll());
            });
            QObject::connect(s, &QTcpSocket::disconnected, this, [this, s, got] {
                got->append(s->readAll());
                if (m_mode == Mode::keep)
                    m_jobs.push_back(*got);
                delete got;
                s->deleteLater();
            });
        }
    });
}

// ---- the private CUPS server

CupsSandbox::CupsSandbox()
{
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (cupsd.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("lpadmin")).isEmpty()) {
        m_error = QStringLiteral("cupsd or lpadmin is not installed");
        return;
    }
    const QDir d(m_dir.path());
    // The job files are read by the backend under the scheduler's own user.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                            | QFile::ReadOther | QFile::ExeOther);
    for (const char* sub : {"etc", "spool", "cache", "state", "tmp", "log"})
        d.mkpath(QString::fromLatin1(sub));
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    auto write = [](const QString& path, const QString& text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
    };
    const QString files = d.filePath(QStringLiteral("etc/cups-files.conf"));
    const QString conf = d.filePath(QStringLiteral("etc/cupsd.conf"));
    QString filesText = QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                       "TempDir %1/tmp\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                                       "PageLog %1/log/page_log\nFileDevice No\n")
                            .arg(m_dir.path());
    if (geteuid() != 0)
        filesText += QStringLiteral("SystemGroup %1\n").arg(QString::fromLocal8Bit(qgetenv("USER")));
    write(files, filesText);
    write(conf, QStringLiteral("LogLevel warn\nListen %1\nListen 127.0.0.1:%2\nBrowsing Off\nDefaultAuthType None\nWebInterface No\n"
                               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                               "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                    .arg(server())
                    .arg(port));
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files});
    if (!m_cupsd.waitForStarted(10000)) {
        m_error = QStringLiteral("cupsd did not start");
        return;
    }
    // Ready once its domain socket answers.
    m_ok = QTest::qWaitFor([this] {
        if (m_cupsd.state() != QProcess::Running)
            return true;
        QLocalSocket s;
        s.connectToServer(server());
        return s.waitForConnected(200);
    }, 20000) && m_cupsd.state() == QProcess::Running;
    if (!m_ok)
        m_error = QStringLiteral("cupsd did not come up: ") + QString::fromLocal8Bit(m_cupsd.readAll());
}

CupsSandbox::~CupsSandbox()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(2000);
        }
    }
}

QString CupsSandbox::server() const { return QDir(m_dir.path()).filePath(QStringLiteral("cups.sock")); }

bool CupsSandbox::run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        m_error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

bool CupsSandbox::addRawQueue(const QString& name, quint16 port)
{
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-h"), server(), QStringLiteral("-p"), name, QStringLiteral("-E"),
                                           QStringLiteral("-v"), QStringLiteral("socket://127.0.0.1:%1").arg(port),
                                           QStringLiteral("-m"), QStringLiteral("raw")});
}

bool CupsSandbox::disableQueue(const QString& name)
{
    return run(QStringLiteral("cupsdisable"), {QStringLiteral("-h"), server(), name});
}

// ---- raster decoding

std::vector<QImage> decodeEscPosRaster(const QByteArray& job)
{
    std::vector<QImage> tickets;
    std::vector<QImage> bands;
    auto flush = [&] {
        if (bands.empty())
            return;
        int w = 0, h = 0;
        for (const auto& b : bands) {
            w = std::max(w, b.width());
            h += b.height();
        }
        QImage t(w, h, QImage::Format_Grayscale8);
        t.fill(255);
        int y = 0;
        for (const auto& b : bands) {
            for (int r = 0; r < b.height(); ++r)
                memcpy(t.scanLine(y + r), b.constScanLine(r), size_t(b.width()));
            y += b.height();
        }
        tickets.push_back(t);
        bands.clear();
    };
    const auto* d = reinterpret_cast<const uchar*>(job.constData());
    const qsizetype n = job.size();
    for (qsizetype i = 0; i < n;) {
        if (i + 8 <= n && d[i] == 0x1D && d[i + 1] == 'v' && d[i + 2] == '0') {
            const int rowBytes = d[i + 4] | (d[i + 5] << 8);
            const int rows = d[i + 6] | (d[i + 7] << 8);
            i += 8;
            QImage band(rowBytes * 8, rows, QImage::Format_Grayscale8);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < rowBytes * 8; ++x)
                    band.scanLine(y)[x] = (i + y * rowBytes + x / 8 < n && (d[i + y * rowBytes + x / 8] & (0x80 >> (x % 8)))) ? 0 : 255;
            i += qsizetype(rowBytes) * rows;
            bands.push_back(band);
        } else if (i + 5 <= n && d[i] == 0x1B && d[i + 1] == '*' && d[i + 2] == 33) {
            const int w = d[i + 3] | (d[i + 4] << 8);
            i += 5;
            QImage stripe(w, 24, QImage::Format_Grayscale8);
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < 24; ++y)
                    stripe.scanLine(y)[x] = (i + x * 3 + y / 8 < n && (d[i + x * 3 + y / 8] & (0x80 >> (y % 8)))) ? 0 : 255;
            i += qsizetype(w) * 3;
            bands.push_back(stripe);
        } else if (i + 3 <= n && d[i] == 0x1D && d[i + 1] == 'V') {
            flush();
            i += 3;
        } else {
            ++i;
        }
    }
    flush();
    return tickets;
}

double rasterDifference(const QImage& a0, const QImage& b0)
{
    const QImage a = a0.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = b0.convertToFormat(QImage::Format_Grayscale8);
    if (a.width() != b.width() || std::abs(a.height() - b.height()) > a.height() / 20)
        return 1.0;
    const int h = std::min(a.height(), b.height());
    auto black = [](const QImage& img, int x, int y) {
        return x >= 0 && y >= 0 && x < img.width() && y < img.height() && img.constScanLine(y)[x] < 128;
    };
    auto near = [&](const QImage& img, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (black(img, x + dx, y + dy))
                    return true;
        return false;
    };
    qint64 inked = 0, off = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool ia = black(a, x, y), ib = black(b, x, y);
            inked += ia + ib;
            if (ia && !near(b, x, y))
                ++off;
            if (ib && !near(a, x, y))
                ++off;
        }
    return inked == 0 ? 0.0 : double(off) / double(inked);
}

