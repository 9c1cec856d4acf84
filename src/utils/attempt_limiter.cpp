/*
 * Counts wrong tries per secret in one JSON file and turns the count into a waiting time. A
 * limiter keeps no numbers in memory: waitMs(), failed() and succeeded() read its entry afresh,
 * and changes are written straight back. The class only counts and reports, so a caller has to ask
 * waitMs() before checking a secret and report the outcome afterwards.
 */
#include "utils/attempt_limiter.h"
#include "common/clock.h"
#include "common/json_parse.h"
#include "common/registry.h"
#include "platform_service/app_paths.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <memory>

namespace {
// One registered object per secret, found by its type.
template <int Kind> struct Limiter : AttemptLimiter {
    // The name is the entry's key in the file, so the three secrets count separately; renaming one
    // would leave its stored count behind.
    Limiter() : AttemptLimiter(Kind == 0 ? "offlinePassword" : Kind == 1 ? "managerCode" : "screenLock") {}
};

template <int Kind> AttemptLimiter& registered()
{
    auto& reg = Registry::instance();
    if (auto* l = reg.find<Limiter<Kind>>())
        return *l;
    return *reg.put(std::make_shared<Limiter<Kind>>());
}

QString storeFile() { return QDir(AppPaths::dataDir()).filePath(QStringLiteral("attempt_limits.json")); }

Json readStore()
{
    QFile f(storeFile());
    if (!f.open(QIODevice::ReadOnly))
        return Json::object();
    const QByteArray bytes = f.read(64 * 1024);
    auto j = readJson(std::string_view(bytes.constData(), size_t(bytes.size())));
    return j && j->is_object() ? *j : Json::object();
}
} // namespace

AttemptLimiter::Count AttemptLimiter::load() const
{
    Count c;
    const Json all = readStore();
    if (!all.contains(m_name) || !all[m_name].is_object())
        return c;
    const Json& m = all[m_name];
    const Json failures = m.value("failures", Json());
    const Json until = m.value("until", Json());
    c.failures = failures.is_number_integer() ? int(std::clamp<qint64>(failures.get<qint64>(), 0, 1000)) : 0;
    // A wait never lasts longer than the longest one from now (the clock set back meanwhile).
    c.until = until.is_number_integer() ? std::min(until.get<qint64>(), Clock::current().nowMs() + longestWaitMs) : 0;
    return c;
}

void AttemptLimiter::save(const Count& c) const
{
    // The whole file is read again first, so the other secrets' entries survive the rewrite.
    Json all = readStore();
    if (c.failures == 0 && c.until == 0)
        all.erase(m_name);
    else
        all[m_name] = Json{{"failures", c.failures}, {"until", c.until}};
    // Replaced whole, this user's alone.
    QSaveFile f(storeFile());
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QByteArray::fromStdString(all.dump()));
    f.commit();
}

qint64 AttemptLimiter::waitMs() const { return std::max<qint64>(0, load().until - Clock::current().nowMs()); }

void AttemptLimiter::failed()
{
    Count c = load();
    ++c.failures;
    if (c.failures >= freeFailures) {
        // The fifth failure gives 30 s, the sixth 60 s, the ninth 480 s; the tenth would give 960
        // s and is cut to 900 s. Capping the shift at 30 keeps the product inside 64 bits even at
        // 1000 failures.
        const int doublings = std::min(c.failures - freeFailures, 30);
        c.until = Clock::current().nowMs() + std::min(longestWaitMs, firstWaitMs << doublings);
    }
    save(c);
}

void AttemptLimiter::succeeded()
{
    if (const Count c = load(); c.failures != 0 || c.until != 0)
        save(Count{});
}

QString AttemptLimiter::refusal() const
{
    // Both divisions round up, so the text does not promise too short a wait: 29,001 ms reads 30
    // seconds, and 61 s reads 2 minutes.
    const qint64 s = (waitMs() + 999) / 1000;
    const QString wait = s < 60 ? QStringLiteral("%1秒").arg(s) : QStringLiteral("%1分钟").arg((s + 59) / 60);
    return QStringLiteral("密码错误次数过多，请%1后再试").arg(wait);
}

AttemptLimiter& AttemptLimiter::offlinePassword() { return registered<0>(); }
AttemptLimiter& AttemptLimiter::managerCode() { return registered<1>(); }
AttemptLimiter& AttemptLimiter::screenLock() { return registered<2>(); }
