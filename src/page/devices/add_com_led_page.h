#pragma once
// "/device/manage/add-com-led", "添加客显": the display's protocol, serial port and baud rate
// under the fixed name "客显"; "保存并测试" opens the port through the display service (which
// clears the display) and stores the display only when it opened.
#include "components/devices/device_setup_frame.h"
#include <qcoro/qcorotask.h>
#include "model/com_led_device_info_entity.h"
#include "model/device_info_entity.h"

class DeviceManageController;
class QComboBox;
class QLineEdit;

class AddComLedPage : public DeviceSetupFrame {
    Q_OBJECT
public:
    explicit AddComLedPage(QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }
    QComboBox* protocolChooser() const { return m_protocol; }
    QComboBox* portChooser() const { return m_port; }
    QComboBox* baudRateChooser() const { return m_baudRate; }
    const DeviceInfoEntity& device() const { return m_device; }
    const ComLedDeviceInfoEntity& settings() const { return m_settings; }

private:
    QCoro::Task<void> saveAndTest();

    DeviceManageController* m_controller;
    DeviceInfoEntity m_device;
    ComLedDeviceInfoEntity m_settings;
    QLineEdit* m_name;
    QComboBox* m_protocol;
    QComboBox* m_port;
    QComboBox* m_baudRate;
};
