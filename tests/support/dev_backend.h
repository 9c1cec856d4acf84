#pragma once
// Starts the stand-in backend (devbackend/server.js) on a free loopback port for integration
// tests, and talks to its control interface. One process serves a whole test suite; reset()
// brings it back to the seed between tests.
#include "common/json.h"
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class DevBackend {
public:
    DevBackend();
    ~DevBackend();
    // False (with the reason in error()) when node or the server could not be started.
    bool start();
    void stop();
    // Away and back: the server killed outright (its sockets cut, no goodbye), then started again
    // on the same port with the same data (keys, sign-ins); what it recorded starts empty.
    void kill();
    bool startAgain();
    bool isRunning() const { return m_port > 0; }
    // The stand-in another test program started, used as it is: this one neither starts, resets
    // nor stops it (a second till started as a child process by a test, tests/ui/two_till_env.h).
    bool attach(int port, const QString& keyFile);
    bool isAttached() const { return m_attached; }
    QString error() const { return m_error; }

    int port() const { return m_port; }
    QString baseUrl() const;   // http://127.0.0.1:PORT/web-netty
    QString socketUrl() const; // http://127.0.0.1:PORT
    QString publicKeyFile() const { return m_keyFile; }

    // Calls a control route ("/__control/..." without the prefix, e.g. "reset") and returns its
    // JSON answer (null on failure). Blocks on a nested event loop.
    Json control(const QString& method, const QString& route, const Json& body = Json());
    Json get(const QString& route) { return control(QStringLiteral("GET"), route); }
    Json post(const QString& route, const Json& body = Json::object()) { return control(QStringLiteral("POST"), route, body); }
    void reset(bool keepSessions = false);

    // Points the registered InstallSettings (see TestEnv) at this backend.
    void useInSettings() const;

    // The process-wide instance, started on first use (nullptr when it cannot start); the
    // parent's when KV_DEV_BACKEND_PORT and KV_DEV_BACKEND_KEY name one (attach()).
    static DevBackend* shared();

private:
    std::unique_ptr<QProcess> m_proc;
    bool launch(int port);

    std::unique_ptr<QTemporaryDir> m_data;
    int m_port = 0;
    int m_lastPort = 0;
    QString m_keyFile;
    QString m_error;
    bool m_attached = false;
};

// Skips the current test when the stand-in backend is not available.
#define REQUIRE_DEV_BACKEND(var)                                                                    \
    DevBackend* var = DevBackend::shared();                                                        \
    if (!var)                                                                                      \
    GTEST_SKIP() << "stand-in backend not available"
