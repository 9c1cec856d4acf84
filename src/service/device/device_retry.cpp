/*
 * Uses one timer for both kinds of attempt; the latest lookup or reopen call sets the kind that
 * fire acts on.
 */
#include "service/device/device_retry.h"
#include "common/clock.h"
#include "service/core/logger_service.h"

DeviceRetry::DeviceRetry(std::function<void()> start, QObject* parent) : QObject(parent), m_start(std::move(start))
{
    m_timer = Clock::current().createTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, [this] { fire(); });
}

void DeviceRetry::lookup()
{
    m_kind = Kind::lookup;
    m_log.clear();
    m_timer->start(periodMs);
}

void DeviceRetry::reopen(const QString& logOnFire)
{
    m_kind = Kind::reopen;
    m_log = logOnFire;
    m_timer->start(periodMs);
}

void DeviceRetry::cancel()
{
    m_timer->stop();
    m_kind = Kind::none;
}

bool DeviceRetry::pending() const { return m_timer->isActive(); }

void DeviceRetry::fire()
{
    const Kind kind = m_kind;
    // Cleared before m_start runs, so an attempt scheduled from there keeps its kind.
    m_kind = Kind::none;
    // The first look happens before any wait; the first two waits each start another, and the
    // third brings m_lookups to 3 and ends the looking.
    if (kind == Kind::lookup && ++m_lookups >= maxLookups)
        return;
    if (kind == Kind::reopen && !m_log.isEmpty())
        LoggerService::log(m_log);
    if (kind != Kind::none)
        m_start();
}
