#pragma once
// Virtual time for tests: timers fire only when advance() moves the clock past them.
#include "common/clock.h"
#include <QPointer>
#include <vector>

class FakeTimer;

class FakeClock final : public Clock {
public:
    explicit FakeClock(qint64 startMs = 1767225600000 /* 2026-01-01 08:00 +08:00 */) : m_now(startMs) {}
    qint64 nowMs() const override { return m_now; }
    Timer* createTimer(QObject* parent) override;

    // Moves time forward by ms, firing every due timer in time order and letting queued
    // events and coroutines run after each one.
    void advance(qint64 ms);
    // Runs pending events without moving time.
    void settle();
    void setNow(qint64 ms) { m_now = ms; }
    int activeTimerCount() const;

private:
    friend class FakeTimer;
    void track(FakeTimer* t);
    qint64 m_now;
    std::vector<QPointer<FakeTimer>> m_timers;
    quint64 m_seq = 0;
};
