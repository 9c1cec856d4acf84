#pragma once
// The customer LED price display on its serial port. initDevice() opens the first display row
// of the device table for writing and sends 1B 40 0C; it looks again 15 s and 30 s later while
// there is none and retries every 15 s while the port does not open or after the display
// refused a write (unplugged), one retry pending at most. Writes go through one queue, so a text
// and its lamp stay together whatever else is written. Without an open port nothing is sent.
// Write errors are logged; the till carries on.
#include "model/device_info_entity.h"
#include <QByteArray>
#include <QObject>
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class SerialPort;
class DeviceRetry;
template <class T> class Completer;

class ComLedService : public QObject {
    Q_OBJECT
public:
    // Lamp codes: the line total, the payable amount.
    static constexpr int lampLineTotal = 0x31;
    static constexpr int lampPayable = 0x32;
    static constexpr qint64 retryMs = 15000;
    static constexpr qint64 lampGapMs = 100;

    ComLedService();
    ~ComLedService() override;
    // The registered service, or null.
    static ComLedService* to();
    // Makes a service and starts it (initDevice, not awaited).
    static std::shared_ptr<ComLedService> init();

    // An open port to write to.
    virtual bool hasPort() const;
    // Blanks the display (the byte 0x0C), queued behind what is being written.
    virtual void clear();
    // Shows the text (1B 51 41, GBK text, 0D), then 100 ms later lights the lamp (1B 73 lamp);
    // completes after both.
    virtual QCoro::Task<void> writeData(QString text, int lamp);

    // Finds the display row, opens its port and initialises it, or times the next attempt;
    // cancels a pending one.
    virtual QCoro::Task<void> initDevice();
    // Opens the port of a display row being added; shows "连接成功" / "连接失败". On success the
    // display is cleared and used from now on.
    virtual QCoro::Task<bool> testDeviceIsOnline(const DeviceInfoEntity& device);
    // Closes the port, cancels a pending attempt, waits a second, forgets the device.
    virtual QCoro::Task<void> delDevice();

    const std::optional<DeviceInfoEntity>& deviceInfo() const { return m_device; }
    int lookupCount() const;
    bool retryPending() const;

private:
    struct Job {
        QByteArray first;
        qint64 gapMs = 0;
        QByteArray second;
        std::shared_ptr<Completer<bool>> done;
    };
    bool openPort(const DeviceInfoEntity& device, QString& error, bool& raised);
    void closePort();
    std::shared_ptr<Completer<bool>> enqueue(QByteArray first, qint64 gapMs = 0, QByteArray second = {});
    QCoro::Task<void> drain();
    // Writes to the held port; false when it was refused (logged, port closed, retry timed).
    bool send(const QByteArray& bytes);

    std::unique_ptr<SerialPort> m_port;
    std::optional<DeviceInfoEntity> m_device;
    DeviceRetry* m_retry = nullptr;
    std::deque<Job> m_queue;
    bool m_draining = false;
};
