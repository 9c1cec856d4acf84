// The data-sync page's device start: the first pass registers the real scale and LED display
// services; each later pass stops and starts them again, the scale first.
#include "common/registry.h"
#include "page/startup/app_startup.h"
#include "service/core/logger_service.h"
#include "service/device/com_led_service.h"
#include "service/device/weight_service.h"
#include "service/startup_services.h"
#include "sql/sql_init.h"
#include "support/test_env.h"
#include <typeinfo>

namespace {
// One list shared by both recorders, so that the order between the two services is kept and not
// just the order within each.
struct Calls {
    QStringList list;
};
// Overrides only the stop and the start, each noting its name and finishing at once, so a restart
// touches no serial port.
struct RecordingScale : WeightService {
    std::shared_ptr<Calls> calls;
    QCoro::Task<void> delDevice() override { calls->list << "scale stop"; co_return; }
    QCoro::Task<void> initDevice() override { calls->list << "scale start"; co_return; }
};
struct RecordingDisplay : ComLedService {
    std::shared_ptr<Calls> calls;
    QCoro::Task<void> delDevice() override { calls->list << "display stop"; co_return; }
    QCoro::Task<void> initDevice() override { calls->list << "display start"; co_return; }
};

// Runs just the start-up step named "StartupServices", which must leave the devices function set.
// Each pass() then runs that function to its end.
class DeviceStartupTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        Registry::instance().put(std::make_shared<LoggerService>());
        SqlInit::init();
        for (const AppStartup::Step& s : AppStartup::serviceSteps())
            if (s.name == QLatin1String("StartupServices"))
                ASSERT_EQ(AppStartup::runSteps({s}), QString());
        ASSERT_TRUE(bool(StartupServices::instance().devices));
    }
    void pass() { runTask(StartupServices::instance().devices()); }
};
} // namespace

TEST_F(DeviceStartupTest, TheFirstPassRegistersBothRealServicesAndLaterPassesRestartThemScaleFirst)
{
    pass();
    WeightService* scale = WeightService::to();
    ComLedService* led = ComLedService::to();
    ASSERT_NE(scale, nullptr);
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(typeid(*scale), typeid(WeightService));
    EXPECT_EQ(typeid(*led), typeid(ComLedService));
    // Started: without a device row each looks again in 15 s.
    ASSERT_TRUE(advanceUntil([&] { return scale->retryPending() && led->retryPending(); }, 1000, 10));

    auto calls = std::make_shared<Calls>();
    auto s = std::make_shared<RecordingScale>();
    s->calls = calls;
    auto d = std::make_shared<RecordingDisplay>();
    d->calls = calls;
    // Put under the base types, so that WeightService::to() and ComLedService::to() return the
    // recorders and the second pass works on them.
    Registry::instance().put<WeightService>(s);
    Registry::instance().put<ComLedService>(d);
    pass();
    // The scale is stopped and started before the display is touched; two stops followed by two
    // starts would fail.
    EXPECT_EQ(calls->list, (QStringList{"scale stop", "scale start", "display stop", "display start"}));
    EXPECT_EQ(WeightService::to(), s.get()); // the same services, started again
    EXPECT_EQ(ComLedService::to(), d.get());
}
