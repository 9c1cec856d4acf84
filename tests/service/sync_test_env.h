#pragma once
// Fixture of the socket channel and sync engine tests: the stand-in backend reset to its seed, a
// fresh local database in the test's data directory, a navigator, the logging service, and a
// signed-in till whose engine and socket channel run in virtual time while the network runs in
// real time.
#include "common/navigator.h"
#include "common/registry.h"
#include "service/core/logger_service.h"
#include "service/socket/socket_io_client.h"
#include "service/socket/socket_service.h"
#include "service/sync/sync_data_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "support/dev_backend.h"
#include "support/test_env.h"
#include "utils/preference_utils.h"
#include <QFile>
#include <QTest>
#include <QUrl>
#include <functional>

class SyncTestEnv : public TestEnv {
protected:
    void SetUp() override;
    void TearDown() override;

    DevBackend& backend() { return *m_backend; }
    Navigator& nav() { return *m_nav; }

    // Signs in as the demo manager at the restaurant shop (both tokens stored).
    void signIn(const QString& shopId = QStringLiteral("s1001"));
    // Registers the engine (and, with connect, the socket channel, which connects at once).
    SyncDataService& startEngine();
    SocketService& startSocket();
    // Waits in real time for the network while virtual time stands; true when done.
    bool waitReal(const std::function<bool()>& done, int ms = 5000) { return QTest::qWaitFor(done, ms); }
    // Moves virtual time by ms in steps, with the network answering in between.
    void advanceWithNetwork(qint64 ms, qint64 stepMs = 100);

    // What the stand-in backend got.
    Json uploads(const QString& query = QString()) { return backend().get(QStringLiteral("uploads") + query); }
    Json eventsIn(const QString& event)
    {
        return backend().get(QStringLiteral("socket-events?dir=in&event=") + event);
    }
    // Pushes a change as the back office would ("shopSyncEvent" unless event says otherwise).
    Json push(const QString& type, const QString& route, const Json& content, const QString& event = QString());

    // Rows of the local database.
    std::vector<Json> rows(const QString& sql, const std::vector<Json>& args = {})
    {
        return SqlDatabase::current().connection().query(sql, args);
    }
    int count(const QString& table, const QString& where = QString())
    {
        const auto r = rows(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"%2").arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
        return r.empty() ? -1 : r.front().value("n", -1);
    }
    QString logText() const
    {
        QFile f(m_logger->dayFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A fresh outgoing record.
    static SyncDataInfoEntity outgoing(const QString& id, const QString& type, const QString& route, const Json& content,
                                       qint64 createdAt);

    DevBackend* m_backend = nullptr;
    Navigator* m_nav = nullptr;
    LoggerService* m_logger = nullptr;
};
