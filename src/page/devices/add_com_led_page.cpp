#include "page/devices/add_com_led_page.h"
#include "common/navigator.h"
#include "components/devices/serial_setup_choices.h"
#include "controller/devices/device_manage_controller.h"
#include "service/device/com_led_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

AddComLedPage::AddComLedPage(QWidget* parent)
    : DeviceSetupFrame(QStringLiteral("添加客显"), QStringLiteral("保存并测试"), parent), m_controller(DeviceManageController::find())
{
    setObjectName(QStringLiteral("addComLedPage"));
    m_device = DeviceInfoEntity::fromJson(Json{{"type", "comLed"}, {"connectionType", "serialPort"}, {"subType", "public"}});
    m_settings.baudRate = 2400;
    m_settings.model = QStringLiteral("auto");

    m_name = textField(QStringLiteral("name"), QStringLiteral("请输入设备名称"), QStringLiteral("客显"));
    m_name->setReadOnly(true);
    addRow(QStringLiteral("设备名称"), m_name);
    m_protocol = chooser(QStringLiteral("protocol"), QStringLiteral("请选择型号"));
    SerialSetupChoices::fillProtocols(m_protocol, m_device.subType);
    addRow(QStringLiteral("设备型号"), m_protocol);
    m_port = chooser(QStringLiteral("port"), QStringLiteral("请选择设备"));
    SerialSetupChoices::fillPorts(m_port, m_controller ? m_controller->state.serialPortList.get() : std::vector<QString>{});
    addRow(QStringLiteral("选择设备"), m_port);
    addDivider();
    m_baudRate = chooser(QStringLiteral("baudRate"), QStringLiteral("请选择波特率"));
    SerialSetupChoices::fillBaudRates(m_baudRate, m_settings.baudRate);
    addRow(QStringLiteral("波特率"), m_baudRate);

    connect(m_protocol, &QComboBox::activated, this, [this] {
        const QString v = SerialSetupChoices::chosen(m_protocol);
        m_device.subType = v.isEmpty() ? QStringLiteral("public") : v;
    });
    connect(m_port, &QComboBox::activated, this, [this] { m_device.address = SerialSetupChoices::chosen(m_port); });
    connect(m_baudRate, &QComboBox::activated, this, [this] {
        bool ok = false;
        const qint64 v = SerialSetupChoices::chosen(m_baudRate).toLongLong(&ok);
        m_settings.baudRate = ok ? v : 2400;
    });
    connect(actionButton(), &QPushButton::clicked, this, [this] { spawn(saveAndTest(), "display save and test"); });
}

QCoro::Task<void> AddComLedPage::saveAndTest()
{
    if (!m_device.address || m_device.address->isEmpty()) {
        ToastUtils::toastError(QStringLiteral("请选择设备端口"));
        co_return;
    }
    DeviceInfoEntity row = m_device;
    row.config = m_settings.toJson();
    row.name = m_name->text();
    QPointer<DeviceManageController> c(m_controller);
    // The display service's test clears the display when the port opens.
    auto run = testThenSave(
        [row]() -> QCoro::Task<bool> {
            ComLedService* display = ComLedService::to();
            if (!display)
                co_return false;
            auto test = display->testDeviceIsOnline(row);
            co_return co_await std::move(test);
        },
        [c, row]() -> QCoro::Task<bool> {
            if (!c)
                co_return false;
            auto add = c->addLedDevice(row);
            co_return co_await std::move(add);
        });
    co_await std::move(run);
}
