#pragma once
// What the scale and the customer display services share: the serial port of the first device
// row of their type. initDevice() opens that row's port, looks again 15 s and 30 s later while
// there is none and retries every 15 s while the port does not open or after it failed, one
// attempt pending at most; testDeviceIsOnline() opens the port of a row being added and keeps it
// in use; delDevice() stops. Each service says how its rows are read, how its settings give the
// port's speed and what follows an opening.
#include "model/device_info_entity.h"
#include "service/device/serial_port.h"
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class DeviceRetry;

class SerialDeviceService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 retryMs = 15000;

    ~SerialDeviceService() override;

    // Finds the device row and opens its port, or times the next attempt; cancels a pending one.
    virtual QCoro::Task<void> initDevice();
    // Opens the port of a row being added; shows "连接成功" / "连接失败". On success the service
    // uses that port with that row from now on (no restart needed).
    virtual QCoro::Task<bool> testDeviceIsOnline(const DeviceInfoEntity& device);
    // Closes the port, cancels a pending attempt, waits a second, forgets the row.
    virtual QCoro::Task<void> delDevice();
    // The port is open.
    virtual bool hasPort() const;

    const std::optional<DeviceInfoEntity>& deviceInfo() const { return m_device; }
    // The name of the port held open now; empty when none is.
    QString portInUse() const;
    int lookupCount() const;
    bool retryPending() const;

protected:
    // who names the device in the log ("电子称", "客显"); mode is how its port is opened.
    SerialDeviceService(QString who, SerialPort::Mode mode);

    // The device rows of the service's type, oldest first.
    virtual QCoro::Task<std::vector<DeviceInfoEntity>> readRows() = 0;
    // Takes a row's settings map; the port's baud rate.
    virtual qint64 takeSettings(const Json& config) = 0;
    // The port has just opened, by a start (tested false) or a connection test (tested true).
    virtual void opened(bool tested) = 0;
    // Closes the port (and whatever reads it).
    virtual void closePort();
    // The open port failed (a refused write, a read error): closed, opened again by the retry.
    void portFailed(const QString& logText);

    std::unique_ptr<SerialPort> m_port;
    std::optional<DeviceInfoEntity> m_device;

private:
    // Opens the row's port; false with error when it did not open. raised: the failure was an
    // error (no address, no settings) rather than a port that refused to open.
    bool openPort(const DeviceInfoEntity& device, QString& error, bool& raised);
    // A new opening takes nothing over from the port held before: its buffers are emptied.
    void dropHeldPort();

    QString m_who;
    SerialPort::Mode m_mode;
    DeviceRetry* m_retry = nullptr;
};
