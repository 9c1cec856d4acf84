// The device page on screen: the scale and display entries when this machine cannot list its
// serial ports (the error logged, "设备获取失败", no set-up page; once the ports list again the
// same tap opens the page), and a printer switched on whose feed test fails (it says so and the
// printer stays on, stored and published with status 1).
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/devices/device_add_action.h"
#include "components/devices/device_card.h"
#include "controller/devices/device_manage_controller.h"
#include "page/devices/device_manage_page.h"
#include "platform_service/install_settings.h"
#include "service/device/serial_port_lister.h"
#include "service/print_test_env.h"
#include "service/printer/printer_service.h"
#include "sql/service/device_sql_service.h"
#include "ui/tap.h"
#include <QPushButton>
#include <QTest>

namespace {
// A machine whose serial library cannot read its list of ports.
struct BrokenPortList : SerialPortLister {
    // Throwing makes the listing itself fail, which the page must tell apart from a machine that
    // has no ports. The path in the message is what the test later looks for in the log.
    QStringList libraryPorts() const override { throw SerialPortListError("the serial ports cannot be listed: /sys/class/tty: Permission denied"); }
};

// Shows the device page in a bare window with a navigator whose three routes build nothing: their
// callbacks return nullptr. A tap that opens a set-up page is therefore seen as a changed route,
// and no such page has to exist.
class DeviceManagePageTest : public PrintTestEnv {
protected:
    void SetUp() override
    {
        PrintTestEnv::SetUp();
        ScreenScale::current().setScreenSize(QSizeF(1920, 1080));
        std::vector<RouteEntry> routes;
        for (const char* r : {"/device/manage", "/device/manage/add-weight", "/device/manage/add-com-led"})
            routes.push_back({QString::fromLatin1(r), nullptr, [](const QVariant&) -> QObject* { return nullptr; }});
        nav = Registry::instance().put(std::make_shared<Navigator>(std::move(routes)));
        nav->push(QStringLiteral("/device/manage"));
        controller = Registry::instance().put(std::make_shared<DeviceManageController>());
        window = std::make_unique<QWidget>();
        window->resize(1920, 1080);
        page = new DeviceManagePage(window.get());
        page->setGeometry(window->rect());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Loading must be over and the scale's add action present, because the tests tap or reload
        // straight away. A null add action counts as not ready yet.
        ASSERT_TRUE(drive([this] { return !controller->state.loading.get() && page->addAction("weight"); }));
    }
    void TearDown() override
    {
        // The page is a child of the window and is deleted with it, while the environment of the
        // base class is still up.
        window.reset();
        PrintTestEnv::TearDown();
    }
    // The registry owns the navigator and the controller, and the window owns the page; these raw
    // pointers only borrow them.
    Navigator* nav = nullptr;
    DeviceManageController* controller = nullptr;
    std::unique_ptr<QWidget> window;
    DeviceManagePage* page = nullptr;
};
} // namespace

TEST_F(DeviceManagePageTest, PortsThatCannotBeListedOpenNoSetUpPage)
{
    // Registered under the base type, so that a lookup of SerialPortLister finds the failing one.
    Registry::instance().put<SerialPortLister>(std::make_shared<BrokenPortList>());
    // A leftover port is planted so that the emptiness check below proves a failed listing clears
    // the old list and does not merely leave it alone.
    controller->state.serialPortList.set({QStringLiteral("/dev/ttyOld")});
    for (const char* kind : {"weight", "comLed"}) {
        // Cleared for each kind, so that the exact comparison below sees the toast of this tap
        // alone.
        toasts().toasts.clear();
        ASSERT_TRUE(tap(page->addAction(QString::fromLatin1(kind)))) << kind;
        // Lets events queued by the tap run first, so that a page opened late would still show in
        // the stack.
        QCoreApplication::processEvents();
        EXPECT_EQ(toasts().toasts, QStringList{"error: 设备获取失败"}) << kind;
        EXPECT_EQ(nav->stack(), QStringList{"/device/manage"}) << kind;
        EXPECT_TRUE(controller->state.serialPortList.get().empty()) << kind;
    }
    EXPECT_TRUE(logText().contains("/sys/class/tty: Permission denied")) << logText().toStdString();

    // Listed again (the library's ports and the configured ones): the page opens with them.
    Registry::instance().remove<SerialPortLister>();
    if (auto* s = Registry::instance().find<InstallSettings>())
        s->serialPorts = {QStringLiteral("/dev/ttyKV0")};
    toasts().toasts.clear();
    ASSERT_TRUE(tap(page->addAction(QStringLiteral("weight"))));
    EXPECT_TRUE(toasts().toasts.isEmpty()) << toasts().toasts.join('|').toStdString();
    EXPECT_EQ(nav->currentRoute(), "/device/manage/add-weight");
    // Only membership is checked, since the ports the library itself lists differ from machine to
    // machine.
    const std::vector<QString>& ports = controller->state.serialPortList.get();
    EXPECT_NE(std::find(ports.begin(), ports.end(), QStringLiteral("/dev/ttyKV0")), ports.end());
}

TEST_F(DeviceManagePageTest, APrinterSwitchedOnWhoseFeedTestFailsSaysSoAndStaysOn)
{
    PrinterService& printing = startPrinting();
    PrinterSink closed;
    // The sink is opened only to obtain a port number and closed again, so nothing answers there
    // and the feed test of this printer fails.
    const quint16 port = closed.port();
    closed.close();
    DeviceInfoEntity printer = device(QStringLiteral("p1"), QStringLiteral("cash"), QStringLiteral("network"), QStringLiteral("127.0.0.1"), port);
    printer.name = QStringLiteral("前台小票机");
    // Stored as switched off, so the button reads "启用" and the tap below is a switch to on.
    printer.status = 0;
    printer.createdAt = 1;
    printer.updatedAt = 1;
    storeDevice(printer);
    // The row was written after the page had loaded its devices, so the controller has to read the
    // list again before a card can appear.
    runTask(controller->getDeviceAllList());
    ASSERT_TRUE(drive([this] { return page->card("前台小票机") != nullptr; }));
    // A printer that is off is not in the printing service's list, so the single entry found at
    // the end comes from the switch.
    EXPECT_TRUE(printing.deviceList().empty());
    ASSERT_EQ(page->card("前台小票机")->button("status")->text(), "启用");

    ASSERT_TRUE(tap(page->card("前台小票机")->button("status")));
    ASSERT_TRUE(drive([this] { return toasts().toasts.contains("error: 通信失败，请重试"); })) << toasts().toasts.join('|').toStdString();
    // The card is looked up afresh on each try and checked for null, so the wait does not depend
    // on one card object living through the change.
    ASSERT_TRUE(drive([this] { return page->card("前台小票机") && page->card("前台小票机")->button("status")->text() == "禁用"; }));
    // The whole list is compared: a success toast beside the error would fail here.
    EXPECT_EQ(toasts().toasts, QStringList{"error: 通信失败，请重试"});
    EXPECT_EQ(rows(QStringLiteral("SELECT status FROM printerDevice WHERE id='p1'")).front()["status"], 1);
    // Exactly one record may be queued for upload; the failed feed test neither suppresses it nor
    // adds a second one that takes the status back to 0.
    const auto records = rows(QStringLiteral("SELECT route, content FROM syncData WHERE type='device'"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["route"], "add");
    // The column holds the device as JSON text, so it is parsed before its fields are compared.
    const Json content = parseJson(toQ(records[0]["content"].get<std::string>())).value_or(Json());
    EXPECT_EQ(content["id"], "p1");
    EXPECT_EQ(content["status"], 1);
    // The printer is in the printing service's list all the same.
    ASSERT_EQ(printing.deviceList().size(), 1u);
    EXPECT_EQ(printing.deviceList()[0].id, QStringLiteral("p1"));
}
