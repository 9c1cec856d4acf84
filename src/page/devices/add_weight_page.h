#pragma once
// "/device/manage/add-weight", "添加电子称": the scale's name, maker, protocol, serial port, baud
// rate and maximum weight; "保存并测试" opens the port through the scale reader and stores the
// scale only when it opened. Saves through the device page's controller.
#include "components/devices/device_setup_frame.h"
#include "model/weight_device_info_entity.h"

class QComboBox;
class QLineEdit;

class AddWeightPage : public DeviceSetupFrame {
    Q_OBJECT
public:
    explicit AddWeightPage(QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }
    QComboBox* brandChooser() const { return m_brand; }
    QComboBox* maxWeightChooser() const { return m_maxWeight; }
    QComboBox* modelChooser() const { return m_model; }

protected:
    SerialDeviceService* service() const override;
    QCoro::Task<bool> store(DeviceManageController* controller, DeviceInfoEntity row) const override;

private:
    QCoro::Task<void> saveAndTest();

    WeightDeviceInfoEntity m_settings;
    QLineEdit* m_name;
    QComboBox* m_brand;
    QComboBox* m_maxWeight;
    QComboBox* m_model;
};
