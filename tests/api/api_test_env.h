#pragma once
// Fixture of the backend-link tests: the stand-in backend reset to its seed and named by the
// settings, a navigator showing "/main", the logging service writing the test's own log file,
// and helpers to run a call while virtual time moves and to read back what the server got.
#include "common/navigator.h"
#include "common/registry.h"
#include "platform_service/install_settings.h"
#include "service/core/logger_service.h"
#include "support/dev_backend.h"
#include "support/test_env.h"
#include "api/user_api.h"
#include "utils/http/http_utils.h"
#include "utils/preference_utils.h"
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>

template <class T> concept HasToJson = requires(const T& t) { { t.toJson() } -> std::same_as<Json>; };

// A result written as JSON, so that one table can hold every call.
inline Json summary(const Json& j) { return j; }
inline Json summary(bool b) { return b; }
inline Json summary(qint64 i) { return i; }
inline Json summary(double d) { return d; }
inline Json summary(const QString& s) { return s.toStdString(); }
inline Json summary(const std::optional<QString>& s) { return s ? Json(s->toStdString()) : Json(); }
template <HasToJson T> Json summary(const T& r) { return r.toJson(); }
template <HasToJson T> Json summary(const std::optional<T>& r) { return r ? r->toJson() : Json(); }
template <HasToJson T> Json summary(const std::vector<T>& v)
{
    Json a = Json::array();
    for (const auto& e : v)
        a.push_back(e.toJson());
    return a;
}
template <class T> QCoro::Task<Json> summarize(QCoro::Task<T> t) { co_return summary(co_await std::move(t)); }

class ApiTestEnv : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        m_backend = DevBackend::shared();
        if (!m_backend)
            GTEST_SKIP() << "stand-in backend not available";
        m_backend->reset();
        m_backend->useInSettings();
        std::vector<RouteEntry> routes = {{QStringLiteral("/clerk/login"), nullptr, nullptr},
                                          {QStringLiteral("/main"), nullptr, nullptr}};
        m_nav = Registry::instance().put(std::make_shared<Navigator>(std::move(routes)));
        m_nav->resetTo(QStringLiteral("/main"));
        m_logger = Registry::instance().put(std::make_shared<LoggerService>());
    }

    DevBackend& backend() { return *m_backend; }
    Navigator& nav() { return *m_nav; }

    // What the day's log file holds so far.
    QString logText() const
    {
        QFile f(m_logger->dayFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The HTTP calls the server recorded for a path ("/netty/..."; a trailing * matches a prefix).
    Json calls(const QString& path)
    {
        return backend().get(QStringLiteral("http-calls?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path)));
    }
    Json lastCall(const QString& path)
    {
        const Json c = calls(path);
        return c.is_array() && !c.empty() ? c.back() : Json();
    }
    // A fault rule on the server (see the stand-in backend's README).
    void fault(Json rule) { backend().post(QStringLiteral("faults"), rule); }

    // Signs in as the demo manager at the restaurant shop (or another): both tokens stored.
    void signIn(const char* shop = "s1001")
    {
        auto& prefs = PreferenceUtils::instance();
        const Json shops = runTask(user_api::getShopList(QStringLiteral("13800000000"), QStringLiteral("123456"), macId()));
        ASSERT_TRUE(shops.is_object());
        prefs.saveString(PreferencesKey::temporaryToken, QString::fromStdString(shops["token"].get<std::string>()));
        const auto token = runTask(user_api::bindShopInfoByToken(QString::fromLatin1(shop)));
        ASSERT_TRUE(token.has_value());
        prefs.saveString(PreferencesKey::token, *token);
    }
    static QString macId() { return QStringLiteral("test-mac-1"); }
    QString token() const { return PreferenceUtils::instance().getString(PreferencesKey::token); }
    QString temporaryToken() const { return PreferenceUtils::instance().getString(PreferencesKey::temporaryToken); }
    // A fault that answers the next call of path with HTTP 200 and this envelope data.
    void replyData(const QString& path, Json data)
    {
        fault({{"path", path.toStdString()}, {"status", 200}, {"body", {{"data", std::move(data)}, {"code", 200}, {"message", "success"}}}});
    }

    // Runs a task to its end while virtual time moves stepMs every few real milliseconds
    // (network replies arrive in real time meanwhile).
    template <class T> T runVirtual(QCoro::Task<T>& task, qint64 stepMs)
    {
        QTimer pump;
        pump.setInterval(5);
        QObject::connect(&pump, &QTimer::timeout, [this, stepMs] { clock().advance(stepMs); });
        pump.start();
        return runTask(task);
    }
    template <class T> T runVirtual(QCoro::Task<T>&& t, qint64 stepMs) { return runVirtual(t, stepMs); }

private:
    DevBackend* m_backend = nullptr;
    Navigator* m_nav = nullptr;
    LoggerService* m_logger = nullptr;
};
