// The checkout shows its amount to pay on the customer LED display (a display at the far end of a
// socat pty pair) and blanks it when it closes.
#include "controller/checkout_test_env.h"
#include "service/device/com_led_service.h"
#include "platform_service/install_settings.h"
#include "support/socat_pair.h"
#include <QElapsedTimer>
#include <poll.h>
#include <unistd.h>

namespace {
class CheckoutDisplayTest : public CheckoutTestEnv {
protected:
    QByteArray received(int bytes, int ms = 2000)
    {
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (out.size() < bytes && t.elapsed() < ms) {
            QCoreApplication::processEvents();
            pollfd p{cable.deviceFd(), POLLIN, 0};
            if (::poll(&p, 1, 1) > 0 && (p.revents & POLLIN)) {
                char buf[256];
                if (const ssize_t n = ::read(cable.deviceFd(), buf, sizeof buf); n > 0)
                    out.append(buf, n);
            }
        }
        return out;
    }
    // Everything the display gets while virtual time moves on by ms (each lamp's gap elapses).
    QByteArray receivedOver(qint64 ms)
    {
        QByteArray out = received(64, 100);
        for (qint64 t = 0; t < ms; t += ComLedService::lampGapMs) {
            clock().advance(ComLedService::lampGapMs);
            out += received(64, 50);
        }
        return out;
    }
    SocatPair cable;
};
} // namespace

TEST_F(CheckoutDisplayTest, TheAmountToPayIsShownWithItsLampAndClearedOnClose)
{
    ASSERT_TRUE(cable.start());
    ASSERT_TRUE(cable.openDevice());
    Registry::instance().find<InstallSettings>()->serialPorts << cable.tillEnd();
    ComLedService& led = *Registry::instance().put(std::make_shared<ComLedService>());
    EXPECT_TRUE(runTask(led.testDeviceIsOnline([&] {
        DeviceInfoEntity d;
        d.type = QStringLiteral("comLed");
        d.subType = QStringLiteral("public");
        d.connectionType = QStringLiteral("serialPort");
        d.address = cable.tillEnd();
        d.config = Json{{"baudRate", 2400}, {"model", "auto"}};
        return d;
    }())));
    ASSERT_EQ(received(1).toHex(' '), "0c");

    cashier->currentId = QStringLiteral("d-1");
    open(counterOrder(QStringLiteral("d-1"), {{"鱼", 10.0, 1}, {"茶", 1.25, 2}}));
    // Each recomputation of the order shows it again: text and lamp together, never cut apart.
    const QByteArray shown = QByteArray::fromHex("1b514131322e35300d1b7332"); // "12.50", lamp 0x32
    const QByteArray atOpen = receivedOver(500);
    ASSERT_FALSE(atOpen.isEmpty());
    EXPECT_EQ(atOpen.size() % shown.size(), 0) << atOpen.toHex(' ').toStdString();
    EXPECT_EQ(atOpen.left(shown.size()).toHex(' '), shown.toHex(' '));
    EXPECT_EQ(QByteArray(atOpen).replace(shown, QByteArray()), QByteArray()) << atOpen.toHex(' ').toStdString();

    nav().back();
    EXPECT_EQ(receivedOver(300).toHex(' '), "0c");
    EXPECT_EQ(PaymentController::find(), nullptr);
}
