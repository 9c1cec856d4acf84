#pragma once
// Real time, but the day starts at noon: the demo shops sell at times of day (breakfast goods
// until 10:30, drinks cheaper from 14:00 to 17:00), and a flow test must ring up the same
// prices whenever it runs. Timers and pauses run on the system clock.
#include "common/clock.h"

class NoonClock final : public Clock {
public:
    NoonClock()
    {
        const QDateTime real = QDateTime::currentDateTime();
        m_offsetMs = real.msecsTo(QDateTime(real.date(), QTime(12, 0)));
    }
    // Another process's noon clock (a second till of the same test): the same time on both.
    explicit NoonClock(qint64 offsetMs) : m_offsetMs(offsetMs) {}
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch() + m_offsetMs; }
    // How far this clock stands from real time (the stand-in backend is moved by as much).
    qint64 offsetMs() const { return m_offsetMs; }
    // The time of day jumps on by ms (a till left alone for a while); timers are not moved.
    void pass(qint64 ms) { m_offsetMs += ms; }
    Timer* createTimer(QObject* parent) override { return m_system.createTimer(parent); }

private:
    SystemClock m_system;
    qint64 m_offsetMs = 0;
};
