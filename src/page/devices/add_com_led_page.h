#pragma once
// "/device/manage/add-com-led", "添加客显": the display's protocol, serial port and baud rate
// under the fixed name "客显"; "保存并测试" opens the port through the display service (which
// clears the display) and stores the display only when it opened.
#include "components/devices/device_setup_frame.h"
#include "model/com_led_device_info_entity.h"

class QLineEdit;

class AddComLedPage : public DeviceSetupFrame {
    Q_OBJECT
public:
    explicit AddComLedPage(QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }

protected:
    SerialDeviceService* service() const override;
    QCoro::Task<bool> store(DeviceManageController* controller, DeviceInfoEntity row) const override;

private:
    QCoro::Task<void> saveAndTest();

    ComLedDeviceInfoEntity m_settings;
    QLineEdit* m_name;
};
