#pragma once
// The till's time source and timers. Everything that waits (queue gaps, debounces, time-outs,
// periodic refreshes) goes through the registered Clock, so tests run it in virtual time.
#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class Timer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Timer() override = default;
    // (Re)starts the timer; a running timer is restarted from now.
    virtual void start(qint64 ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    void setSingleShot(bool s) { m_singleShot = s; }
    bool isSingleShot() const { return m_singleShot; }
    qint64 interval() const { return m_interval; }

Q_SIGNALS:
    void timeout();

protected:
    bool m_singleShot = true;
    qint64 m_interval = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;
    // A timer owned by parent (may be null: the caller owns it).
    virtual Timer* createTimer(QObject* parent) = 0;

    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

    // The registered clock, or the system clock when none is registered.
    static Clock& current();

    // Calls f once after ms, unless context is destroyed first.
    void singleShot(qint64 ms, QObject* context, std::function<void()> f);
    // Awaitable pause of ms.
    QCoro::Task<> sleep(qint64 ms);
};

class SystemClock final : public Clock {
public:
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
    Timer* createTimer(QObject* parent) override;
};
