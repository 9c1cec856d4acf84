#include "utils/attempt_limiter.h"
#include "common/clock.h"
#include "common/registry.h"
#include <algorithm>
#include <memory>

namespace {
// One registered object per secret, found by its type.
template <int Kind> struct Limiter : AttemptLimiter {};

template <int Kind> AttemptLimiter& registered()
{
    auto& reg = Registry::instance();
    if (auto* l = reg.find<Limiter<Kind>>())
        return *l;
    return *reg.put(std::make_shared<Limiter<Kind>>());
}
} // namespace

qint64 AttemptLimiter::waitMs() const { return std::max<qint64>(0, m_until - Clock::current().nowMs()); }

void AttemptLimiter::failed()
{
    ++m_failures;
    if (m_failures < freeFailures)
        return;
    const int doublings = std::min(m_failures - freeFailures, 30);
    const qint64 wait = std::min(longestWaitMs, firstWaitMs << doublings);
    m_until = Clock::current().nowMs() + wait;
}

void AttemptLimiter::succeeded()
{
    m_failures = 0;
    m_until = 0;
}

QString AttemptLimiter::refusal() const
{
    const qint64 s = (waitMs() + 999) / 1000;
    const QString wait = s < 60 ? QStringLiteral("%1秒").arg(s) : QStringLiteral("%1分钟").arg((s + 59) / 60);
    return QStringLiteral("密码错误次数过多，请%1后再试").arg(wait);
}

AttemptLimiter& AttemptLimiter::offlinePassword() { return registered<0>(); }
AttemptLimiter& AttemptLimiter::managerCode() { return registered<1>(); }
