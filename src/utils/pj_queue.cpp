#include "utils/pj_queue.h"
#include "common/clock.h"
#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <algorithm>
#include <utility>

QString PJQueueHelper::getUniqueId()
{
    QString s;
    for (int i = 0; i < 6; ++i)
        s += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return s + QString::number(Clock::current().nowMs());
}

PJQueue::PJQueue(QObject* parent) : QObject(parent) {}
PJQueue::~PJQueue() = default;

void PJQueue::enqueue(std::function<QCoro::Task<void>()> run, std::function<void(std::exception_ptr)> fail, PJPriority p)
{
    m_waiting.add(QueuedFuture{std::move(run), std::move(fail), PJQueueHelper::getUniqueId()}, p);
    emitCount();
    process();
}

void PJQueue::process()
{
    // A task added during the pause after the previous one waits for the pause to end.
    if (m_active.empty() && !m_inGap)
        startNext();
}

void PJQueue::startNext()
{
    if (m_paused || m_holds > 0 || m_waiting.isEmpty() || !m_active.empty())
        return;
    QueuedFuture f = m_waiting.takeFirst();
    m_active.insert(f.id);
    execute(std::move(f)); // runs up to its first suspension now; finishes on its own
}

QCoro::Task<void> PJQueue::execute(QueuedFuture f)
{
    QPointer<PJQueue> self(this);
    co_await f.run(); // the wrapper never throws: errors went to the caller's future
    if (!self)
        co_return;
    m_active.erase(f.id);
    for (auto& w : std::exchange(m_idleWaiters, {}))
        w.complete();
    // Each task's pause ends on its own, as if each had a timer; one timer stands for them all,
    // set for the earliest: a timer per task would leave one waiting for every task of the last
    // second, and a busy upload queue ends thousands a second. Each pause after the first ends
    // as long after the one before it as its task ended after that one's (so a clock put back
    // or forward moves none by more than a pause).
    const qint64 now = Clock::current().nowMs();
    m_gapSteps.push_back(m_gapSteps.empty() ? delayMs : std::clamp<qint64>(now - m_lastTaskEnd, 0, delayMs));
    m_lastTaskEnd = now;
    m_inGap = true;
    if (!m_gapTimer) {
        m_gapTimer = Clock::current().createTimer(this);
        connect(m_gapTimer, &Timer::timeout, this, &PJQueue::onGapTimer);
    }
    if (m_gapSteps.size() == 1)
        m_gapTimer->start(delayMs);
}

void PJQueue::onGapTimer()
{
    m_gapSteps.pop_front();
    while (!m_gapSteps.empty() && m_gapSteps.front() == 0) // ended in the same moment
        m_gapSteps.pop_front();
    if (!m_gapSteps.empty())
        m_gapTimer->start(m_gapSteps.front());
    m_inGap = false;
    emitCount();
    startNext();
}

QCoro::Task<void> PJQueue::whenIdle()
{
    if (m_active.empty())
        co_return;
    Completer<void> idle;
    m_idleWaiters.push_back(idle);
    co_await idle;
}

void PJQueue::pause() { m_paused = true; }

void PJQueue::resume()
{
    m_paused = false;
    if (m_active.empty())
        startNext(); // resume does not wait for the pause to end
}

void PJQueue::hold() { ++m_holds; }

void PJQueue::release()
{
    if (m_holds == 0)
        return;
    if (--m_holds == 0 && m_active.empty() && !m_inGap)
        startNext();
}

void PJQueue::cancel()
{
    const auto waiting = m_waiting.all();
    m_waiting.removeWhere([](const QueuedFuture&) { return true; });
    for (const auto& f : waiting)
        f.fail(std::make_exception_ptr(QueueCancelledException()));
    emitCount(); // cancel also reports the new count
}

void PJQueue::emitCount() { Q_EMIT remainingItems(remainingCount()); }
