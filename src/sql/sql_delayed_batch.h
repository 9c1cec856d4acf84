#pragma once
// Collects writes that come in bursts and writes them as one transaction once the burst has
// been quiet for a while. A failed write keeps its items and is tried again (after a growing
// pause); what is still pending when the owner goes away is written at once.
#include "common/clock.h"
#include "common/registry.h"
#include "sql/sql_database.h"
#include "service/core/logger_service.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>

template <class T> class SqlDelayedBatch {
public:
    // write throws on failure; items stay pending until it has succeeded.
    using Write = std::function<void(const std::vector<T>&)>;

    SqlDelayedBatch(qint64 delayMs, QString what, Write write)
        : m_delay(delayMs), m_what(std::move(what)), m_write(std::move(write))
    {
    }
    ~SqlDelayedBatch()
    {
        if (m_items.empty())
            return;
        if (Registry::instance().isRegistered<SqlDatabase>())
            flushNow();
        else
            LoggerService::log(QStringLiteral("%1: %2 not written, the database is gone").arg(m_what).arg(m_items.size()));
    }
    SqlDelayedBatch(const SqlDelayedBatch&) = delete;
    SqlDelayedBatch& operator=(const SqlDelayedBatch&) = delete;

    // Queues item and (re)starts the quiet period (delayMs, or the batch's own delay).
    void add(T item, qint64 delayMs = -1)
    {
        m_items.push_back(std::move(item));
        arm(delayMs < 0 ? m_delay : delayMs);
    }
    // Writes the pending items now; true when written (or nothing was pending).
    bool flushNow()
    {
        if (m_items.empty())
            return true;
        std::vector<T> batch = m_items;
        try {
            m_write(batch);
            m_items.erase(m_items.begin(), m_items.begin() + qsizetype(batch.size()));
            m_retry = 0;
            return true;
        } catch (const std::exception& e) {
            LoggerService::log(QStringLiteral("%1: %2 kept for a retry: %3").arg(m_what).arg(batch.size()).arg(QString::fromUtf8(e.what())));
        } catch (...) {
            LoggerService::log(QStringLiteral("%1: %2 kept for a retry").arg(m_what).arg(batch.size()));
        }
        m_retry = m_retry == 0 ? qMax<qint64>(m_delay, 500) : qMin<qint64>(m_retry * 2, 30000);
        arm(m_retry);
        return false;
    }
    const std::vector<T>& pending() const { return m_items; }

private:
    void arm(qint64 ms)
    {
        if (!m_timer) {
            m_timer.reset(Clock::current().createTimer(nullptr));
            m_timer->setSingleShot(true);
            QObject::connect(m_timer.get(), &Timer::timeout, m_timer.get(), [this] { flushNow(); });
        }
        m_timer->start(ms);
    }

    qint64 m_delay;
    qint64 m_retry = 0;
    QString m_what;
    Write m_write;
    std::vector<T> m_items;
    std::unique_ptr<Timer> m_timer;
};
