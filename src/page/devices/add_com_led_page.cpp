/*
 * Collects what a serial customer display needs and passes it to the inherited testThenSave(). The
 * chosen port sits in the inherited m_device and the speed behind baudRate(), so a press of the
 * button builds a fresh row from both. service() and store() supply the display's own port service
 * and controller call.
 */
#include "page/devices/add_com_led_page.h"
#include "controller/devices/device_manage_controller.h"
#include "service/device/com_led_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QLineEdit>
#include <QPushButton>

AddComLedPage::AddComLedPage(QWidget* parent) : DeviceSetupFrame(QStringLiteral("添加客显"), QStringLiteral("comLed"), 2400, parent)
{
    setObjectName(QStringLiteral("addComLedPage"));
    m_settings.baudRate = baudRate();
    m_settings.model = QStringLiteral("auto");

    m_name = textField(QStringLiteral("name"), QStringLiteral("请输入设备名称"), QStringLiteral("客显"));
    m_name->setReadOnly(true);
    addRow(QStringLiteral("设备名称"), m_name);
    addProtocolRow();
    addPortRow();
    addDivider();
    addBaudRateRow();
    connect(actionButton(), &QPushButton::clicked, this, [this] { spawn(saveAndTest(), "display save and test"); });
}

// The display service's test clears the display when the port opens.
SerialDeviceService* AddComLedPage::service() const { return ComLedService::to(); }

QCoro::Task<bool> AddComLedPage::store(DeviceManageController* controller, DeviceInfoEntity row) const
{
    return controller->addLedDevice(std::move(row));
}

QCoro::Task<void> AddComLedPage::saveAndTest()
{
    if (!m_device.address || m_device.address->isEmpty()) {
        ToastUtils::toastError(QStringLiteral("请选择设备端口"));
        co_return;
    }
    ComLedDeviceInfoEntity settings = m_settings;
    // Read again at the press, because the value taken in the constructor may no longer be the
    // chosen one.
    settings.baudRate = baudRate();
    // A copy: the form's own m_device stays as it was for another press.
    DeviceInfoEntity row = m_device;
    row.config = settings.toJson();
    row.name = m_name->text();
    auto run = testThenSave(std::move(row));
    co_await std::move(run);
}
