/*
 * Runs a private CUPS scheduler out of a temp directory and, separately, measures how far two
 * pictures differ. The constructor writes two configuration files, starts cupsd and waits until
 * its domain socket answers; the queue methods then start the CUPS command line tools against that
 * same socket, and the destructor stops the daemon. A failed start and a failed tool both leave
 * their reason in m_error, where the later one replaces the earlier.
 */
#include "support/print_devices.h"
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>
#include <unistd.h>

// ---- the private CUPS server

CupsSandbox::CupsSandbox()
{
    // The directory list replaces PATH for this search, as the sbin directories are often not on
    // an ordinary user's PATH. lpadmin is looked up on PATH, which is also how run() finds it.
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
    // Listening on port 0 lets the system choose a free port; the probe is closed again so that
    // cupsd can bind that number.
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
    // -f keeps cupsd in the foreground. Without it the daemon would detach, and the state checks
    // and terminate() would act on a parent that has already exited.
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files});
    if (!m_cupsd.waitForStarted(10000)) {
        m_error = QStringLiteral("cupsd did not start");
        return;
    }
    // Ready once its domain socket answers.
    m_ok = QTest::qWaitFor([this] {
        // A daemon that has exited ends the wait at once instead of using up the 20 seconds; the
        // state check after the wait turns that early end into a failure.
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
    // The daemon is stopped here, before the members are destroyed, so that m_dir does not delete
    // directories a running cupsd still works in.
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
    // waitForFinished() is also false when the program could not be started, so a missing tool, a
    // run over 20 seconds and a nonzero exit code all return false.
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        m_error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

bool CupsSandbox::addRawQueue(const QString& name, quint16 port)
{
    // -E has to follow -p: there it enables the queue and lets it accept jobs, while before it the
    // same flag asks for encryption.
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-h"), server(), QStringLiteral("-p"), name, QStringLiteral("-E"),
                                           QStringLiteral("-v"), QStringLiteral("socket://127.0.0.1:%1").arg(port),
                                           QStringLiteral("-m"), QStringLiteral("raw")});
}

bool CupsSandbox::disableQueue(const QString& name)
{
    // A disabled queue still accepts jobs but holds them back from the printer.
    return run(QStringLiteral("cupsdisable"), {QStringLiteral("-h"), server(), name});
}

// ---- raster decoding

double rasterDifference(const QImage& a0, const QImage& b0)
{
    const QImage a = a0.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = b0.convertToFormat(QImage::Format_Grayscale8);
    // Widths must match exactly, heights within a twentieth of a's: 400 rows allow a difference of
    // 20. Only the rows both pictures have are compared.
    if (a.width() != b.width() || std::abs(a.height() - b.height()) > a.height() / 20)
        return 1.0;
    const int h = std::min(a.height(), b.height());
    auto black = [](const QImage& img, int x, int y) {
        // Points outside the picture count as white, so near() can look past the edges.
        return x >= 0 && y >= 0 && x < img.width() && y < img.height() && img.constScanLine(y)[x] < 128;
    };
    auto near = [&](const QImage& img, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (black(img, x + dx, y + dy))
                    return true;
        return false;
    };
    // A black pixel of either picture adds one to inked, and one to off if the other has no black
    // in the 3 x 3 block around it. A ten-pixel vertical line moved by one column gives 0 / 20 =
    // 0.0; moved by two, 20 / 20 = 1.0.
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
    // Two blank pictures count as equal, which also avoids dividing by zero.
    return inked == 0 ? 0.0 : double(off) / double(inked);
}

