/*
 * Supplies timers in real time, over QTimer, and in virtual time, where advance() moves the clock
 * from one due time to the next and fires each timer on the way. singleShot() and sleep() build on
 * createTimer(), so they follow whichever clock they are called on. Fake timers share the clock's
 * time and its start counter, which settles the order of equal due times.
 */
#include "common/clock.h"
#include "common/fake_clock.h"
#include "common/registry.h"
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <qcoro/qcorosignal.h>

namespace {
class QtTimer final : public Timer {
public:
    explicit QtTimer(QObject* parent) : Timer(parent)
    {
        m_t.setTimerType(Qt::PreciseTimer);
        connect(&m_t, &QTimer::timeout, this, [this] { Q_EMIT timeout(); });
    }
    void start(qint64 ms) override
    {
        m_interval = ms;
        m_t.setSingleShot(m_singleShot);
        // QTimer takes an int, so the wait is clamped; interval() still reports the ms asked for.
        m_t.start(int(std::clamp<qint64>(ms, 0, INT_MAX)));
    }
    void stop() override { m_t.stop(); }
    bool isActive() const override { return m_t.isActive(); }

private:
    QTimer m_t;
};
} // namespace

Clock& Clock::current()
{
    if (auto* c = Registry::instance().find<Clock>())
        return *c;
    static SystemClock system;
    return system;
}

Timer* SystemClock::createTimer(QObject* parent) { return new QtTimer(parent); }

void Clock::singleShot(qint64 ms, QObject* context, std::function<void()> f)
{
    Timer* t = createTimer(nullptr);
    QPointer<QObject> ctx(context);
    // A destroyed context also leaves ctx null, so this flag keeps "no context given" apart from
    // "context gone".
    const bool needsContext = context != nullptr;
    QObject::connect(t, &Timer::timeout, t, [t, ctx, needsContext, f = std::move(f)] {
        // Deferred, because the timer is still emitting its own signal here.
        t->deleteLater();
        if (!needsContext || ctx)
            f();
    });
    if (context)
        QObject::connect(context, &QObject::destroyed, t, [t] { t->stop(); t->deleteLater(); });
    t->setSingleShot(true);
    t->start(ms);
}

QCoro::Task<> Clock::sleep(qint64 ms)
{
    std::unique_ptr<Timer> t(createTimer(nullptr));
    t->setSingleShot(true);
    t->start(ms);
    co_await qCoro(t.get(), &Timer::timeout);
}

// ---- virtual time ----

class FakeTimer final : public Timer {
public:
    FakeTimer(FakeClock* c, QObject* parent) : Timer(parent), m_clock(c) {}
    void start(qint64 ms) override
    {
        m_interval = std::max<qint64>(ms, 0);
        m_due = m_clock->m_now + m_interval;
        m_seq = ++m_clock->m_seq;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    void fire()
    {
        if (m_singleShot)
            m_active = false;
        else {
            // Counts from the last due time, not from now, so periods do not drift. The 1 ms
            // minimum keeps a zero interval from holding advance() in an endless loop.
            m_due += std::max<qint64>(m_interval, 1);
            m_seq = ++m_clock->m_seq;
        }
        Q_EMIT timeout();
    }
    FakeClock* m_clock;
    qint64 m_due = 0;
    quint64 m_seq = 0;
    bool m_active = false;
};

Timer* FakeClock::createTimer(QObject* parent)
{
    auto* t = new FakeTimer(this, parent);
    track(t);
    return t;
}

void FakeClock::track(FakeTimer* t) { m_timers.emplace_back(t); }

void FakeClock::settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // processEvents() leaves deferred deletions pending, so they are sent here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int FakeClock::activeTimerCount() const
{
    int n = 0;
    for (auto& t : m_timers)
        if (t && t->m_active)
            ++n;
    return n;
}

void FakeClock::advance(qint64 ms)
{
    const qint64 target = m_now + ms;
    // Lets work already queued start its timers before the first one is chosen.
    settle();
    for (;;) {
        std::erase_if(m_timers, [](const QPointer<FakeTimer>& t) { return t.isNull(); });
        FakeTimer* next = nullptr;
        for (auto& t : m_timers) {
            if (!t || !t->m_active || t->m_due > target)
                continue;
            if (!next || t->m_due < next->m_due || (t->m_due == next->m_due && t->m_seq < next->m_seq))
                next = t;
        }
        if (!next)
            break;
        // Set before firing, so a timer started by a slot counts from this moment. With a 30 ms
        // periodic timer, advance(100) from its start fires at 30, 60 and 90, then ends at 100.
        m_now = std::max(m_now, next->m_due);
        next->fire();
        settle();
    }
    m_now = target;
    settle();
}
