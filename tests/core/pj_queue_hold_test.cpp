// A hold keeps waiting tasks back without touching the owner's own pause.
#include "support/test_env.h"
#include "utils/pj_queue.h"
#include <qcoro/qcorotask.h>

using PJQueueHold = TestEnv;

TEST_F(PJQueueHold, HoldsCountAndLeaveTheOwnersPauseAlone)
{
    FakeClock& clock = this->clock();
    PJQueue queue;
    QStringList ran;
    auto task = [&](QString name) {
        return std::function<QCoro::Task<void>()>([&ran, name]() -> QCoro::Task<void> {
            ran << name;
            co_return;
        });
    };
    queue.hold();
    queue.hold();
    queue.add(task("a"));
    clock.advance(5000);
    EXPECT_TRUE(ran.isEmpty());
    queue.release();
    clock.advance(5000);
    EXPECT_TRUE(ran.isEmpty()) << "one hold is still on";
    queue.release();
    EXPECT_EQ(ran, QStringList{"a"}) << "the last release starts the waiting task at once";

    // The owner's pause outlives a hold released meanwhile, and a release never resumes it.
    queue.pause();
    queue.hold();
    queue.add(task("b"));
    clock.advance(2000);
    queue.release();
    queue.release(); // one too many: ignored
    clock.advance(2000);
    EXPECT_EQ(ran, QStringList{"a"});
    queue.hold();
    queue.resume();
    clock.advance(2000);
    EXPECT_EQ(ran, QStringList{"a"}) << "a resume does not lift a hold";
    queue.release();
    clock.advance(2000);
    EXPECT_EQ(ran, (QStringList{"a", "b"}));
}
