// The scale service: its looks and retries in virtual time, and a fake scale at the far end of a
// socat pty pair whose frames reach the weighing dialog's listener.
#include "common/registry.h"
#include "service/device/weight_service.h"
#include "service/serial_device_test_env.h"
#include "sql/service/device_sql_service.h"
#include "support/socat_pair.h"
#include <QTest>

namespace {
class WeightServiceTest : public SerialDeviceTestEnv {
protected:
    WeightService& service()
    {
        if (!m_service)
            m_service = Registry::instance().put(std::make_shared<WeightService>());
        return *m_service;
    }
    // Runs a start to its end (the table read is on the database worker).
    void start() { runTask(service().initDevice()); }
    // The fake scale's bytes are read on the reader's worker: wait in real time for them.
    bool waitFor(const std::function<bool()>& done, int ms = 3000) { return QTest::qWaitFor(done, ms); }
    WeightService* m_service = nullptr;
};
} // namespace

TEST_F(WeightServiceTest, WithoutAScaleItLooksAtZeroFifteenAndThirtySecondsOnly)
{
    start();
    EXPECT_FALSE(service().hasPort());
    EXPECT_TRUE(service().retryPending());
    for (int look = 1; look <= 2; ++look) {
        clock().advance(WeightService::retryMs);
        ASSERT_TRUE(advanceUntil([&] { return service().lookupCount() == look && service().retryPending(); }, 1000, 10)) << look;
    }
    clock().advance(WeightService::retryMs);
    EXPECT_EQ(service().lookupCount(), 3);
    EXPECT_FALSE(service().retryPending());
    clock().advance(10 * WeightService::retryMs);
    EXPECT_EQ(service().lookupCount(), 3);
}

TEST_F(WeightServiceTest, AScaleAddedBeforeTheThirdLookIsFoundAndAPortThatDoesNotOpenIsRetriedEveryFifteenSeconds)
{
    start();
    clock().advance(WeightService::retryMs);
    ASSERT_TRUE(advanceUntil([&] { return service().lookupCount() == 1 && service().retryPending(); }, 1000, 10));
    // A listed port that is not there (the scale is unplugged).
    configurePort(QStringLiteral("/nonexistent/ttyUSB9"));
    storeScale(QStringLiteral("/nonexistent/ttyUSB9"), QStringLiteral("dahua"));
    clock().advance(WeightService::retryMs); // the look at 30 s finds it
    ASSERT_TRUE(advanceUntil([&] { return service().deviceInfo().has_value() && service().retryPending(); }, 1000, 10));
    EXPECT_EQ(logCount(QStringLiteral("电子称连接失败")), 0); // written when the retry runs
    for (int attempt = 1; attempt <= 3; ++attempt) {
        clock().advance(WeightService::retryMs);
        ASSERT_TRUE(advanceUntil([&] { return logCount(QStringLiteral("电子称连接失败")) == attempt && service().retryPending(); }, 1000, 10));
    }
    EXPECT_FALSE(service().hasPort());
    EXPECT_EQ(service().lookupCount(), 2); // failed opens are not looks
}

TEST_F(WeightServiceTest, AStartOrAStopCancelsThePendingRetrySoThereIsOneChain)
{
    configurePort(QStringLiteral("/nonexistent/ttyUSB9"));
    storeScale(QStringLiteral("/nonexistent/ttyUSB9"), QStringLiteral("dahua"));
    start();
    clock().advance(5000);
    start(); // a second start 5 s later: its retry replaces the first one's
    clock().advance(WeightService::retryMs - 5000);
    QTest::qWait(20);
    EXPECT_EQ(logCount(QStringLiteral("电子称连接失败")), 0);
    clock().advance(5000);
    ASSERT_TRUE(advanceUntil([&] { return logCount(QStringLiteral("电子称连接失败")) == 1 && service().retryPending(); }, 1000, 10));
    clock().advance(WeightService::retryMs);
    ASSERT_TRUE(advanceUntil([&] { return logCount(QStringLiteral("电子称连接失败")) == 2 && service().retryPending(); }, 1000, 10));

    // A stop takes at least a second, forgets the row and ends the chain.
    bool stopped = false;
    auto stop = [&]() -> QCoro::Task<void> {
        auto t = service().delDevice();
        co_await std::move(t);
        stopped = true;
    };
    auto stopping = stop();
    EXPECT_FALSE(service().retryPending());
    clock().advance(999);
    QTest::qWait(10);
    EXPECT_FALSE(stopped);
    EXPECT_TRUE(service().deviceInfo().has_value());
    clock().advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, 1000));
    EXPECT_FALSE(service().deviceInfo().has_value());
    clock().advance(4 * WeightService::retryMs);
    QTest::qWait(20);
    EXPECT_EQ(logCount(QStringLiteral("电子称连接失败")), 2);
}

TEST_F(WeightServiceTest, TheFakeScalesFramesReachTheListenerCappedAlsoAfterSocatRestarts)
{
    SocatPair cable;
    ASSERT_TRUE(cable.start());
    ASSERT_TRUE(cable.openDevice());
    configurePort(cable.tillEnd());
    storeScale(cable.tillEnd(), QStringLiteral("dahua"), 15);
    start();
    ASSERT_TRUE(service().hasPort());

    // Without a listener the frames are dropped, never kept.
    ASSERT_TRUE(cable.deviceWrite("01000\r"));
    QTest::qWait(100);
    EXPECT_TRUE(service().frameBuffer().isEmpty());

    std::vector<double> weights;
    service().setWeightListener([&](double kg) { weights.push_back(kg); });
    // Lines ended by CR LF, one write each: the LF never shifts the next frame.
    ASSERT_TRUE(cable.deviceWrite("01234\r\n"));
    ASSERT_TRUE(waitFor([&] { return weights.size() == 1; }));
    ASSERT_TRUE(cable.deviceWrite("12345\r\n"));
    ASSERT_TRUE(waitFor([&] { return weights.size() == 2; }));
    ASSERT_TRUE(cable.deviceWrite("20500\r\n")); // above maxWeight
    ASSERT_TRUE(waitFor([&] { return weights.size() == 3; }));
    EXPECT_EQ(weights, (std::vector<double>{1.234, 12.345, 15.0}));

    // Unplugged and plugged in again: the read error closes the port, the retry opens it anew.
    ASSERT_TRUE(cable.restart());
    ASSERT_TRUE(waitFor([&] { return !service().hasPort() && service().retryPending(); }));
    EXPECT_EQ(logCount(QStringLiteral("电子称读取失败")), 1);
    clock().advance(WeightService::retryMs);
    ASSERT_TRUE(advanceUntil([&] { return service().hasPort(); }, 1000, 10));
    ASSERT_TRUE(cable.deviceWrite("00500\r"));
    ASSERT_TRUE(waitFor([&] { return weights.size() == 4; }));
    EXPECT_DOUBLE_EQ(weights.back(), 0.5);
    EXPECT_EQ(logCount(QStringLiteral("电子称读取失败")), 1);

    // Deleting the scale stops the weights.
    auto release = service().delDevice();
    clock().advance(1000);
    runTask(release);
    ASSERT_TRUE(cable.deviceWrite("00700\r"));
    QTest::qWait(200);
    EXPECT_EQ(weights.size(), 4u);
    EXPECT_FALSE(service().hasPort());
}

TEST_F(WeightServiceTest, TheConnectionTestPutsTheScaleToWorkOrSaysWhyNot)
{
    SocatPair cable;
    ASSERT_TRUE(cable.start());
    ASSERT_TRUE(cable.openDevice());
    configurePort(cable.tillEnd());

    // A port that is not listed or configured is never opened.
    EXPECT_FALSE(runTask(service().testDeviceIsOnline(scaleRow(QStringLiteral("/etc/passwd"), QStringLiteral("dinjian")))));
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("error: 连接失败"));
    EXPECT_FALSE(toasts().loading) << "the busy spinner stays over the page"; // the toast takes its place

    // A row without an address is an error: the toast comes 3 s later and the error is logged.
    DeviceInfoEntity noAddress = scaleRow(QString(), QStringLiteral("dinjian"));
    noAddress.address.reset();
    bool answered = false;
    bool result = true;
    auto testIt = [&]() -> QCoro::Task<void> {
        auto t = service().testDeviceIsOnline(noAddress);
        result = co_await std::move(t);
        answered = true;
    };
    auto test = testIt();
    clock().advance(2999);
    QTest::qWait(10);
    EXPECT_FALSE(answered);
    clock().advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 1000));
    EXPECT_FALSE(result);
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("error: 连接失败"));
    EXPECT_FALSE(toasts().loading);
    EXPECT_EQ(logCount(QStringLiteral("电子称没有串口地址")), 1);

    // The scale being added: its frames are parsed from now on, and reach a listener once set.
    EXPECT_TRUE(runTask(service().testDeviceIsOnline(scaleRow(cable.tillEnd(), QStringLiteral("dinjian"), 30))));
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("success: 连接成功"));
    EXPECT_TRUE(service().hasPort());
    const QByteArray frame = QByteArray("\x01\x02S 25.500kg\x03\x04\x05\x06", 16);
    ASSERT_TRUE(cable.deviceWrite(frame.left(9)));
    ASSERT_TRUE(waitFor([&] { return service().frameBuffer().size() == 9; }));
    std::vector<double> weights;
    service().setWeightListener([&](double kg) { weights.push_back(kg); });
    ASSERT_TRUE(cable.deviceWrite(frame.mid(9)));
    ASSERT_TRUE(waitFor([&] { return weights.size() == 1; }));
    EXPECT_DOUBLE_EQ(weights[0], 25.5); // the tested row's cap (30)
}
