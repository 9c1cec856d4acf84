#pragma once
// The electronic scale. The selling dialogs see one listener slot that the dialog wanting
// readings fills while it is open and empties when it closes; each reading (kilograms, negative
// while the scale shows a negative weight, capped at the scale's maxWeight) goes to the
// listener, or is dropped when the slot is empty. Behind it the service owns the scale's serial
// port: initDevice() opens the first scale row of the device table for reading, looks again
// 15 s and 30 s later while there is none, and retries every 15 s while the port does not open
// or after it failed (unplugged), one retry pending at most. Registered in every case.
#include "model/device_info_entity.h"
#include "model/weight_device_info_entity.h"
#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class SerialPort;
class SerialReader;
class DeviceRetry;

class WeightService : public QObject {
    Q_OBJECT
public:
    using Listener = std::function<void(double kg)>;

    static constexpr qint64 retryMs = 15000;
    static constexpr int readWaitMs = 5000;

    WeightService();
    ~WeightService() override;
    // The registered service, or null.
    static WeightService* to();
    // Makes a service and starts it (initDevice, not awaited).
    static std::shared_ptr<WeightService> init();

    // Replaces whatever listener was there.
    void setWeightListener(Listener listener) { m_listener = std::move(listener); }
    void clearWeightListener() { m_listener = nullptr; }
    bool hasWeightListener() const { return bool(m_listener); }
    // One reading from the scale (the reader calls it; a test's fake scale too).
    void report(double kg);

    // Finds the scale row and reads its port, or times the next attempt; cancels a pending one.
    virtual QCoro::Task<void> initDevice();
    // Opens the port of a scale row being added; shows "连接成功" / "连接失败". On success the
    // service reads that port from now on with that row (no restart needed).
    virtual QCoro::Task<bool> testDeviceIsOnline(const DeviceInfoEntity& device);
    // Closes the port and the reader, cancels a pending attempt, waits a second, forgets the row.
    virtual QCoro::Task<void> delDevice();
    // The port is open.
    virtual bool hasPort() const;

    // What the tests look at.
    const std::optional<DeviceInfoEntity>& deviceInfo() const { return m_device; }
    const QByteArray& frameBuffer() const { return m_frameBuffer; }
    int lookupCount() const;
    bool retryPending() const;

private:
    // Opens device's port for reading; false with error when it did not open. raised: the
    // failure was an error (no address, settings refused) rather than a plain refusal.
    bool openPort(const DeviceInfoEntity& device, QString& error, bool& raised);
    void closePort();
    void onChunk(const QByteArray& chunk);
    void onReadFailed(const QString& error);

    Listener m_listener;
    std::unique_ptr<SerialPort> m_port;
    std::unique_ptr<SerialReader> m_reader;
    std::optional<DeviceInfoEntity> m_device;
    WeightDeviceInfoEntity m_config;
    bool m_parseWithoutListener = false; // after a connection test
    QByteArray m_frameBuffer;
    DeviceRetry* m_retry = nullptr;
};
