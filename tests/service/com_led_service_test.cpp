// The LED display service: the bytes a display at the far end of a socat pty pair receives, in
// order and with the lamp's gap; its looks, retries and recovery after it was unplugged.
#include "common/registry.h"
#include "service/device/com_led_service.h"
#include "service/serial_device_test_env.h"
#include "support/socat_pair.h"
#include <QElapsedTimer>
#include <QTest>
#include <poll.h>
#include <unistd.h>

namespace {
// Gives each test a pty pair whose till end is configured as the serial port while the test reads
// the device end. The base class supplies the clock that tests move by hand, so waits of the
// service pass only when a test advances it.
class ComLedServiceTest : public SerialDeviceTestEnv {
protected:
    void SetUp() override
    {
        SerialDeviceTestEnv::SetUp();
        ASSERT_TRUE(cable.start());
        // The device end must be open before the service writes, as the bytes are read from its
        // descriptor.
        ASSERT_TRUE(cable.openDevice());
        configurePort(cable.tillEnd());
    }
    ComLedService& service()
    {
        // Built on first use, so a test can store its display row beforehand. The registry shares
        // ownership of the service, and m_service only remembers where it is.
        if (!m_service)
            m_service = Registry::instance().put(std::make_shared<ComLedService>());
        return *m_service;
    }
    // What the display received within ms (real time, events delivered meanwhile), stopping at
    // `bytes` bytes; the real time each chunk came at.
    QByteArray received(int bytes, int ms = 2000, std::vector<std::pair<qint64, QByteArray>>* chunks = nullptr)
    {
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (out.size() < bytes && t.elapsed() < ms) {
            // The service runs on this same thread, so its writes and coroutines make progress
            // only if events are delivered between the short polls.
            QCoreApplication::processEvents();
            pollfd p{cable.deviceFd(), POLLIN, 0};
            if (::poll(&p, 1, 1) > 0 && (p.revents & POLLIN)) {
                char buf[256];
                const ssize_t n = ::read(cable.deviceFd(), buf, sizeof buf);
                if (n > 0) {
                    out.append(buf, n);
                    if (chunks)
                        chunks->push_back({t.elapsed(), QByteArray(buf, n)});
                }
            }
        }
        return out;
    }
    static QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

    SocatPair cable;
    ComLedService* m_service = nullptr;
};
} // namespace

// Walks one amount through on the hand-moved clock. The text goes out at once, nothing more
// follows one millisecond short of the gap, and the last millisecond releases the lamp bytes.
TEST_F(ComLedServiceTest, AStartInitialisesAndClearsThenAnAmountIsShownWithItsLampAfterTheGap)
{
    storeDisplay(cable.tillEnd());
    runTask(service().initDevice());
    ASSERT_TRUE(service().hasPort());
    EXPECT_EQ(received(3).toHex(' '), "1b 40 0c");

    bool done = false;
    // The named lambda and the task it returns must both outlive the wait, because the coroutine
    // reaches done and the fixture through the lambda's captures.
    auto write = [&]() -> QCoro::Task<void> {
        auto t = service().writeData(QStringLiteral("12.50"), ComLedService::lampPayable);
        co_await std::move(t);
        done = true;
    };
    auto writing = write();
    EXPECT_EQ(received(9).toHex(' '), "1b 51 41 31 32 2e 35 30 0d");
    clock().advance(ComLedService::lampGapMs - 1);
    // Asks for one byte for 100 ms of real time, so a lamp sent too early would be caught here.
    EXPECT_EQ(received(1, 100), QByteArray()); // no lamp before 100 ms
    EXPECT_FALSE(done);
    clock().advance(1);
    EXPECT_EQ(received(3).toHex(' '), "1b 73 32");
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 1000));
}

// Starts two writes and a clear without waiting for any of them. The bytes must still come out as
// text, lamp, text, lamp, clear, 23 in total.
TEST_F(ComLedServiceTest, WritesAreQueuedSoATextAndItsLampStayTogether)
{
    storeDisplay(cable.tillEnd());
    runTask(service().initDevice());
    ASSERT_EQ(received(3).size(), 3);
    auto first = service().writeData(QStringLiteral("3.00"), ComLedService::lampLineTotal);
    auto second = service().writeData(QStringLiteral("-1.5"), ComLedService::lampPayable);
    service().clear();
    const QByteArray expected = hex("1b5141") + "3.00\r" + hex("1b7331") + hex("1b5141") + "-1.5\r" + hex("1b7332") + hex("0c");
    // The first text is eight bytes long. Asking for nine makes the read last its full time, so a
    // ninth byte sent before the clock moves would show in the comparison.
    QByteArray got = received(9);
    // Two gaps are needed, one for each lamp, and the limit of four keeps a stuck queue from
    // looping for ever.
    for (int i = 0; i < 4 && got.size() < expected.size(); ++i) {
        clock().advance(ComLedService::lampGapMs);
        got += received(int(expected.size() - got.size()), 200);
    }
    EXPECT_EQ(got.toHex(' '), expected.toHex(' '));
}

TEST_F(ComLedServiceTest, TheLampComesAtLeastOneHundredMillisecondsAfterTheTextInRealTime)
{
    storeDisplay(cable.tillEnd());
    // The real clock has to be in the registry before the service is created and started, since
    // this test measures the actual pause.
    Registry::instance().put<Clock>(std::make_shared<SystemClock>());
    ComLedService& led = *Registry::instance().put(std::make_shared<ComLedService>());
    runTask(led.initDevice());
    ASSERT_EQ(received(3).toHex(' '), "1b 40 0c");
    std::vector<std::pair<qint64, QByteArray>> chunks;
    auto write = led.writeData(QStringLiteral("12.50"), ComLedService::lampPayable);
    const QByteArray got = received(12, 2000, &chunks);
    EXPECT_EQ(got.toHex(' '), "1b 51 41 31 32 2e 35 30 0d 1b 73 32");
    // With text and lamp in a single chunk there would be no interval to measure.
    ASSERT_GE(chunks.size(), 2u);
    EXPECT_EQ(chunks.back().second.toHex(' '), "1b 73 32");
    EXPECT_GE(chunks.back().first - chunks.front().first, 95); // the reader's own millisecond steps
    runTask(write);
}

TEST_F(ComLedServiceTest, TheConnectionTestOnlyClearsAndKeepsThePort)
{
    EXPECT_TRUE(runTask(service().testDeviceIsOnline(displayRow(cable.tillEnd()))));
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("success: 连接成功"));
    // Waits for three bytes but accepts just the clear, which shows that the test of the
    // connection doesn't send the initialising bytes.
    EXPECT_EQ(received(3, 300).toHex(' '), "0c");
    EXPECT_TRUE(service().hasPort());
    EXPECT_FALSE(runTask(service().testDeviceIsOnline(displayRow(QStringLiteral("/tmp/not-a-listed-port")))));
    EXPECT_EQ(toasts().toasts.last(), QStringLiteral("error: 连接失败"));
    EXPECT_FALSE(toasts().loading) << "the busy spinner stays over the page";
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/not-a-listed-port"))); // never created
}

TEST_F(ComLedServiceTest, AnUnpluggedDisplayIsClosedLoggedOnceAndOpenedAgainByTheRetry)
{
    storeDisplay(cable.tillEnd());
    runTask(service().initDevice());
    ASSERT_EQ(received(3).size(), 3);
    cable.closeDevice();
    cable.stop();
    // With the far end gone, this write is what reveals the loss: it fails, the port is closed and
    // a retry is scheduled.
    service().clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service().hasPort(); }, 1000));
    EXPECT_TRUE(service().retryPending());
    service().clear(); // no port: nothing written, nothing logged again
    QTest::qWait(20);
    EXPECT_EQ(logCount(QStringLiteral("客显写入失败")), 1);

    ASSERT_TRUE(cable.start());
    ASSERT_TRUE(cable.openDevice());
    clock().advance(ComLedService::retryMs);
    // Opening runs the full start again, so the display gets its initialising bytes and the clear
    // a second time.
    ASSERT_TRUE(advanceUntil([&] { return service().hasPort(); }, 1000, 10));
    EXPECT_EQ(received(3).toHex(' '), "1b 40 0c");
}

TEST_F(ComLedServiceTest, WithoutADisplayItLooksThreeTimesAndWritesNothing)
{
    runTask(service().initDevice());
    for (int look = 1; look <= 2; ++look) {
        clock().advance(ComLedService::retryMs);
        // Both conditions matter: the look must have been counted and the next retry set up, or
        // the following advance would find no timer to fire.
        ASSERT_TRUE(advanceUntil([&] { return service().lookupCount() == look && service().retryPending(); }, 1000, 10));
    }
    clock().advance(ComLedService::retryMs);
    EXPECT_FALSE(service().retryPending());
    bool done = false;
    auto write = [&]() -> QCoro::Task<void> {
        auto t = service().writeData(QStringLiteral("1.00"), ComLedService::lampPayable);
        co_await std::move(t);
        done = true;
    };
    auto writing = write();
    clock().advance(ComLedService::lampGapMs); // the pause is taken without a port too
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 1000));
    EXPECT_EQ(received(1, 100), QByteArray());
}
