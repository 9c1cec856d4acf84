#pragma once
// The electronic scale. The selling dialogs see one listener slot that the dialog wanting
// readings fills while it is open and empties when it closes; each reading (kilograms, negative
// while the scale shows a negative weight, capped at the scale's maxWeight) goes to the
// listener, or is dropped when the slot is empty. Behind it the service owns the scale's serial
// port (SerialDeviceService): the first scale row of the device table, opened for reading, its
// reader's chunks cut into frames of the scale's maker. Registered in every case.
#include "model/weight_device_info_entity.h"
#include "service/device/serial_device_service.h"
#include <QByteArray>
#include <functional>
#include <memory>

class SerialReader;

class WeightService : public SerialDeviceService {
    Q_OBJECT
public:
    using Listener = std::function<void(double kg)>;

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

    // What the tests look at.
    const QByteArray& frameBuffer() const { return m_frameBuffer; }

protected:
    QCoro::Task<std::vector<DeviceInfoEntity>> readRows() override;
    qint64 takeSettings(const Json& config) override;
    // Reads the port from now on; after a test every chunk is parsed, also without a listener.
    void opened(bool tested) override;
    void closePort() override;

private:
    void onChunk(const QByteArray& chunk);

    Listener m_listener;
    std::unique_ptr<SerialReader> m_reader;
    WeightDeviceInfoEntity m_config;
    bool m_parseWithoutListener = false; // after a connection test
    QByteArray m_frameBuffer;
};
