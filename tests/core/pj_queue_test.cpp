/*
 * Checks the task queue on virtual time: tasks run one by one, each starting a second after the
 * last one ended, and add() gives its caller a task that carries the result, the failure or the
 * cancellation. The fixture's tasks write their name and time into events while the queue's signal
 * fills counts, so a test can compare whole sequences. An idle queue starts a task inside add(),
 * so a test that looks at times sets start beforehand.
 */
#include "support/test_env.h"
#include "utils/pj_queue.h"
#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <qcoro/qcorotask.h>

namespace {
struct QueueTest : TestEnv {
    PJQueue queue;
    std::vector<int> counts;
    QStringList events;
    void SetUp() override
    {
        TestEnv::SetUp();
        QObject::connect(&queue, &PJQueue::remainingItems, [this](int n) { counts.push_back(n); });
    }
    // A task that logs its start and end and takes `ms` of virtual time.
    std::function<QCoro::Task<void>()> task(QString name, qint64 ms = 0, bool fail = false)
    {
        return [this, name, ms, fail]() -> QCoro::Task<void> { return run(name, ms, fail); };
    }
    // The parameters are taken by value so that they live in the coroutine itself and still hold
    // after the sleep.
    QCoro::Task<void> run(QString name, qint64 ms, bool fail)
    {
        events << QStringLiteral("%1 start @%2").arg(name).arg(elapsed());
        if (ms > 0)
            co_await clock().sleep(ms);
        // Logged before the throw, so a failing task shows an end as well.
        events << QStringLiteral("%1 end @%2").arg(name).arg(elapsed());
        if (fail)
            throw std::runtime_error("boom");
    }
    qint64 start = 0;
    qint64 elapsed() { return clock().nowMs() - start; }
};
} // namespace

TEST_F(QueueTest, RunsOneAtATimeWithOneSecondGapsAndCounts)
{
    start = clock().nowMs();
    queue.add(task("a", 500));
    EXPECT_EQ(events, QStringList{"a start @0"}) << "an idle queue starts the task at once";
    queue.add(task("b"));
    clock().advance(5000);
    EXPECT_EQ(events, (QStringList{"a start @0", "a end @500", "b start @1500", "b end @1500"}));
    // The running task counts too: 1 and 2 as the tasks are added, 1 when a ends, 0 when b ends.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 0}));
}

TEST_F(QueueTest, AFailingTaskFailsItsCallerAndTheQueueGoesOn)
{
    start = clock().nowMs();
    auto f1 = queue.add(task("a", 0, true));
    auto f2 = queue.add(task("b"));
    clock().advance(3000);
    EXPECT_TRUE(f1.isReady());
    // The exception waits in the caller's task and comes out here, while b has run as usual.
    EXPECT_THROW(runTask(f1), std::runtime_error);
    EXPECT_EQ(events, (QStringList{"a start @0", "a end @0", "b start @1000", "b end @1000"}));
}

TEST_F(QueueTest, ResultsReachTheCaller)
{
    auto f = queue.add<int>([]() -> QCoro::Task<int> { co_return 42; });
    clock().advance(10);
    EXPECT_EQ(runTask(f), 42);
}

TEST_F(QueueTest, PauseHoldsTasksAndResumeRunsThemASecondApart)
{
    start = clock().nowMs();
    queue.pause();
    queue.add(task("a"));
    queue.add(task("b"));
    queue.add(task("c"));
    clock().advance(5000);
    EXPECT_TRUE(events.isEmpty());
    // Set again after the 5 s pause, so the expected times count from the resume.
    start = clock().nowMs();
    queue.resume();
    clock().advance(5000);
    EXPECT_EQ(events, (QStringList{"a start @0", "a end @0", "b start @1000", "b end @1000", "c start @2000", "c end @2000"}));
}

TEST_F(QueueTest, CancelFailsWaitingTasksAndReportsTheCount)
{
    start = clock().nowMs();
    auto running = queue.add(task("a", 500));
    auto w1 = queue.add(task("b"));
    auto w2 = queue.add(task("c"));
    // Drops the counts from the three adds, leaving just what cancel() reports.
    counts.clear();
    queue.cancel();
    EXPECT_EQ(counts, std::vector<int>{1}) << "cancel reports the running task alone";
    clock().advance(10);
    EXPECT_THROW(runTask(w1), QueueCancelledException);
    EXPECT_THROW(runTask(w2), QueueCancelledException);
    queue.add(task("d"));
    clock().advance(5000);
    EXPECT_TRUE(running.isReady());
    // The running task is not cut short, and the queue stays usable: d waits out the usual second
    // after a ends at 500.
    EXPECT_EQ(events, (QStringList{"a start @0", "a end @500", "d start @1500", "d end @1500"}));
}

TEST_F(QueueTest, HigherPriorityFirstThenFirstInFirstOut)
{
    start = clock().nowMs();
    // Without the pause the idle queue would start low1 at once, before the others could overtake
    // it.
    queue.pause();
    queue.add(task("low1"), PJPriority::low);
    queue.add(task("mid1"));
    queue.add(task("top"), PJPriority::superHigh);
    queue.add(task("mid2"));
    queue.resume();
    clock().advance(10000);
    QStringList starts;
    for (const auto& e : events)
        if (e.contains(QLatin1String("start")))
            starts << e.section(QLatin1Char(' '), 0, 0);
    // Tasks added without a priority rank between the other two and keep their order.
    EXPECT_EQ(starts, (QStringList{"top", "mid1", "mid2", "low1"}));
}

TEST(PJQueueHelper, UniqueIdIsSixDigitsAndTheTime)
{
    const QString id = PJQueueHelper::getUniqueId();
    // Six digits leave 13 for the time, the length of present-day milliseconds since 1970.
    EXPECT_EQ(id.size(), 19);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{19}$")).match(id).hasMatch());
}
