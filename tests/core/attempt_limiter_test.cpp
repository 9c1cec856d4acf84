// The guessing limits of the three secrets checked on this till outlive the run that counted
// them: a restart (everything in memory gone) or a sign-out's wipe of the preferences in the
// middle of a lock-out keeps it, each secret counts its own failures, and the wait still doubles.
#include "common/registry.h"
#include "support/test_env.h"
#include "utils/attempt_limiter.h"
#include "platform_service/app_paths.h"
#include "utils/preference_utils.h"
#include <QDir>
#include <QFile>
#include <functional>

namespace {
class LockoutSurvivesRestart : public TestEnv {
protected:
    // What a new run sees: only what is on file (the limiters keep nothing in memory; the
    // preferences are read again).
    void restart() { Registry::instance().remove<PreferenceUtils>(); }
};
} // namespace

TEST_F(LockoutSurvivesRestart, OfflinePasswordManagerCodeAndScreenLock)
{
    const std::vector<std::pair<const char*, std::function<AttemptLimiter&()>>> secrets{
        {"offline password", &AttemptLimiter::offlinePassword},
        {"manager code", &AttemptLimiter::managerCode},
        {"screen lock", &AttemptLimiter::screenLock},
    };
    for (const auto& [name, limiter] : secrets) {
        SCOPED_TRACE(name);
        for (int i = 0; i < AttemptLimiter::freeFailures; ++i)
            limiter().failed();
        EXPECT_EQ(limiter().waitMs(), 30'000);
        clock().advance(10'000);
        restart();
        EXPECT_EQ(limiter().waitMs(), 20'000);
        EXPECT_EQ(limiter().refusal(), "密码错误次数过多，请20秒后再试");
        PreferenceUtils::instance().clear(); // a sign-out
        restart();
        EXPECT_EQ(limiter().waitMs(), 20'000);
        for (const auto& [other, otherLimiter] : secrets)
            if (other != name)
                EXPECT_EQ(otherLimiter().waitMs(), 0) << other;
        // The count went on through the restart: the next failure waits twice as long.
        clock().advance(20'000);
        EXPECT_EQ(limiter().waitMs(), 0);
        limiter().failed();
        restart();
        EXPECT_EQ(limiter().waitMs(), 60'000);
        limiter().succeeded();
        restart();
        EXPECT_EQ(limiter().waitMs(), 0);
        limiter().failed();
        EXPECT_EQ(limiter().waitMs(), 0); // a success started the count again
        limiter().succeeded();
    }
    // A stored wait that reaches past the longest one (the clock set back) is cut to it.
    QFile f(QDir(AppPaths::dataDir()).filePath(QStringLiteral("attempt_limits.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::fromStdString(Json{{"screenLock", {{"failures", 9}, {"until", clock().nowMs() + 86'400'000}}}}.dump()));
    f.close();
    EXPECT_EQ(AttemptLimiter::screenLock().waitMs(), AttemptLimiter::longestWaitMs);
}
