#pragma once
// "/device/manage/add-weight", "添加电子称": the scale's name, maker, protocol, serial port, baud
// rate and maximum weight; "保存并测试" opens the port through the scale reader and stores the
// scale only when it opened. Saves through the device page's controller.
#include "components/devices/device_setup_frame.h"
#include <qcoro/qcorotask.h>
#include "model/device_info_entity.h"
#include "model/weight_device_info_entity.h"

class DeviceManageController;
class QComboBox;
class QLineEdit;

class AddWeightPage : public DeviceSetupFrame {
    Q_OBJECT
public:
    explicit AddWeightPage(QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }
    QComboBox* brandChooser() const { return m_brand; }
    QComboBox* protocolChooser() const { return m_protocol; }
    QComboBox* portChooser() const { return m_port; }
    QComboBox* baudRateChooser() const { return m_baudRate; }
    QComboBox* maxWeightChooser() const { return m_maxWeight; }
    QComboBox* modelChooser() const { return m_model; }
    const DeviceInfoEntity& device() const { return m_device; }
    const WeightDeviceInfoEntity& settings() const { return m_settings; }

private:
    QCoro::Task<void> saveAndTest();

    DeviceManageController* m_controller;
    DeviceInfoEntity m_device;
    WeightDeviceInfoEntity m_settings;
    QLineEdit* m_name;
    QComboBox* m_brand;
    QComboBox* m_protocol;
    QComboBox* m_port;
    QComboBox* m_baudRate;
    QComboBox* m_maxWeight;
    QComboBox* m_model;
};
