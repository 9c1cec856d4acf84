#pragma once
// The till program itself (KV_TILL_BINARY) as a child process, as a cashier starts it: on a
// test's data directory and the stand-in backend, killed with SIGKILL and started again. Nothing
// calls into it; a test reads the files it writes and what the stand-in got. Each run's output
// goes to "till-<n>.out" in the data directory.
#include "common/json.h"
#include "support/dev_backend.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QTest>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

class TillChildren {
public:
    TillChildren(QString dataDir, DevBackend* backend) : m_dir(std::move(dataDir)), m_backend(backend) {}
    TillChildren(const TillChildren&) = delete;
    TillChildren& operator=(const TillChildren&) = delete;
    ~TillChildren()
    {
        for (auto& c : m_children)
            if (c->state() != QProcess::NotRunning)
                kill(*c);
    }

    // Another run; extra: variables of its own (a screen to press, for one; an empty value
    // leaves a variable out).
    QProcess& start(const QProcessEnvironment& extra = QProcessEnvironment())
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KAVENTO_DATA_DIR"), m_dir);
        env.insert(QStringLiteral("KAVENTO_BACKEND_URL"), m_backend->baseUrl());
        env.insert(QStringLiteral("KAVENTO_SOCKET_URL"), m_backend->socketUrl());
        env.insert(QStringLiteral("KAVENTO_RSA_PUBKEY"), m_backend->publicKeyFile());
        env.insert(QStringLiteral("KAVENTO_WINDOWED"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const QString& name : extra.keys()) {
            if (extra.value(name).isEmpty())
                env.remove(name); // an empty value leaves the variable out
            else
                env.insert(name, extra.value(name));
        }
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->setStandardOutputFile(QDir(m_dir).filePath(QStringLiteral("till-%1.out").arg(m_children.size() + 1)));
        child->start(QStringLiteral(KV_TILL_BINARY), {});
        m_children.push_back(std::move(child));
        return *m_children.back();
    }
    // Another run on the toolkit's VNC screen at that port (full screen there, as at a till), to
    // be pressed and pictured through VncScreen (tests/ui/vnc_screen.h).
    QProcess& startOnScreen(quint16 port, QSize size = QSize(1920, 1080))
    {
        QProcessEnvironment screen;
        screen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:size=%1x%2:port=%3").arg(size.width()).arg(size.height()).arg(port));
        screen.insert(QStringLiteral("KAVENTO_WINDOWED"), QString()); // left out: full screen
        return start(screen);
    }
    // The end of each run's output.
    QString output() const
    {
        QString all;
        for (size_t i = 1; i <= m_children.size(); ++i) {
            QFile f(QDir(m_dir).filePath(QStringLiteral("till-%1.out").arg(i)));
            if (f.open(QIODevice::ReadOnly))
                all += QStringLiteral("--- run %1\n").arg(i) + QString::fromUtf8(f.readAll().right(4000));
        }
        return all;
    }
    // A till of the shop has its socket signed in at the stand-in.
    bool connected(const char* shop = "s1001") const
    {
        const Json state = m_backend->get(QStringLiteral("state"));
        for (const Json& s : state["sockets"])
            if (s.value("authenticated", false) && s.value("shopId", Json()) == shop)
                return true;
        return false;
    }
    // Waits in real time, reaping a child that ended meanwhile.
    bool waitFor(const std::function<bool()>& done, int ms = 30000)
    {
        return QTest::qWaitFor([&] {
            if (done())
                return true;
            for (auto& c : m_children)
                c->waitForFinished(0);
            return false;
        }, ms);
    }
    static void kill(QProcess& p)
    {
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
    }

private:
    QString m_dir;
    DevBackend* m_backend;
    std::vector<std::unique_ptr<QProcess>> m_children;
};
