/*
 * Builds the surroundings of a test and takes them down again. SetUp() hands the settings, the
 * fake clock and the toast recorder to the registry and keeps plain pointers to the last two,
 * which are meant for use only until TearDown() clears the registry. advanceUntil() alternates
 * real event processing with steps of the virtual clock.
 */
#include "support/test_env.h"
#include "common/clock.h"
#include "common/registry.h"
#include "platform_service/install_settings.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

void RecordingToastSink::toast(ToastKind k, const QString& t)
{
    const char* kind = k == ToastKind::info ? "info" : k == ToastKind::success ? "success" : k == ToastKind::plain ? "plain" : "error";
    toasts << QString::fromLatin1(kind) + QStringLiteral(": ") + t;
}

void TestEnv::SetUp()
{
    Registry::instance().clear();
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    auto settings = std::make_shared<InstallSettings>();
    settings->dataDir = m_dir->path();
    settings->preferencesDir = m_dir->path();
    settings->backendUrl = QStringLiteral("http://127.0.0.1:9/web-netty");
    settings->socketUrl = QStringLiteral("http://127.0.0.1:9");
    settings->rsaPublicKeyFile = QDir(m_dir->path()).filePath(QStringLiteral("backend_public.pem"));
    Registry::instance().put(settings);
    auto clock = std::make_shared<FakeClock>();
    m_clock = clock.get();
    Registry::instance().put<Clock>(clock);
    auto sink = std::make_shared<RecordingToastSink>();
    m_toasts = sink.get();
    Registry::instance().put<ToastSink>(sink);
}

void TestEnv::TearDown()
{
    Registry::instance().clear();
    QCoreApplication::sendPostedEvents();
    // Outside a running event loop the general call above leaves deleteLater() deletions queued,
    // so they are asked for by type. The directory goes after them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dir.reset();
}

QByteArray TestEnv::fixture(const QString& rel)
{
    QFile f(QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath(QStringLiteral("tests/fixtures/") + rel));
    // The failure is recorded but does not stop the test; the caller gets empty bytes.
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << rel.toStdString();
    return f.readAll();
}

Json TestEnv::fixtureJson(const QString& rel)
{
    const QByteArray b = fixture(rel);
    return parseJson(std::string_view(b.constData(), size_t(b.size()))).value_or(Json());
}

bool TestEnv::advanceUntil(const std::function<bool()>& done, qint64 maxMs, qint64 stepMs)
{
    // The bound is inclusive: maxMs 300 with stepMs 100 makes four rounds and moves time by up to
    // 400 ms. stepMs must be above zero for the loop to end.
    for (qint64 t = 0; t <= maxMs; t += stepMs) {
        // Let the network deliver what this step sent before time moves on.
        QTest::qWait(5);
        if (done())
            return true;
        clock().advance(stepMs);
    }
    QTest::qWait(20);
    return done();
}
