#pragma once
// The frame of the scale and display set-up pages: the sub-page header, on the left a white
// panel of form rows (a label on the left, its control on the right, thin dividers between
// groups), on the right a column with the full-width "保存并测试". The frame holds the new device
// row and the rows both pages have (protocol, serial port, baud rate); its press refuses a port
// another device uses, tests the port through the page's serial service and stores the row only
// when it opened.
#include "components/devices/device_page_base.h"
#include "model/device_info_entity.h"
#include <qcoro/qcorotask.h>

class DeviceManageController;
class PageSubHeader;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SerialDeviceService;

class DeviceSetupFrame : public DevicePageBase {
    Q_OBJECT
public:
    // type: the row's "weight" or "comLed"; baudRate: the speed chosen at first.
    DeviceSetupFrame(const QString& title, const QString& type, qint64 baudRate, QWidget* parent);
    PageSubHeader* header() const { return m_header; }
    QPushButton* actionButton() const { return m_button; }
    QComboBox* protocolChooser() const { return m_protocol; }
    QComboBox* portChooser() const { return m_port; }
    QComboBox* baudRateChooser() const { return m_baudRate; }
    const DeviceInfoEntity& device() const { return m_device; }

protected:
    void addRow(const QString& label, QWidget* control);
    void addDivider();
    // "设备型号", "选择设备" (the ports the device page listed), "波特率".
    void addProtocolRow();
    void addPortRow();
    void addBaudRateRow();
    // The form's controls, styled alike: a drop-down showing the hint while nothing is chosen,
    // a right-aligned text field.
    QComboBox* chooser(const QString& name, const QString& hint);
    QLineEdit* textField(const QString& name, const QString& hint, const QString& text);
    qint64 baudRate() const { return m_baudRateValue; }

    // The press after the page's own checks, with the row as it is to be stored: a port another
    // device uses is refused, then the connection test, and only when it passed the save; the
    // page closes once saved. A press while one runs does nothing.
    QCoro::Task<void> testThenSave(DeviceInfoEntity row);
    // The page's serial service (null when none is running) and the controller's store of the row.
    virtual SerialDeviceService* service() const = 0;
    virtual QCoro::Task<bool> store(DeviceManageController* controller, DeviceInfoEntity row) const = 0;

    DeviceManageController* m_controller;
    DeviceInfoEntity m_device;

private:
    PageSubHeader* m_header;
    QWidget* m_form;
    QVBoxLayout* m_rows;
    QPushButton* m_button;
    QComboBox* m_protocol = nullptr;
    QComboBox* m_port = nullptr;
    QComboBox* m_baudRate = nullptr;
    qint64 m_baudRateValue;
    qint64 m_defaultBaudRate;
    bool m_busy = false;
};
