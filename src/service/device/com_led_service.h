#pragma once
// The customer LED price display on its serial port (SerialDeviceService): the first display row
// of the device table, opened for writing; a start sends 1B 40 0C, a connection test 0C. Writes
// go through one queue, so a text and its lamp stay together whatever else is written. Without
// an open port nothing is sent. A refused write is logged and the port opened again by the
// retry (unplugged); the till carries on.
#include "service/device/serial_device_service.h"
#include <QByteArray>
#include <QString>
#include <deque>
#include <memory>

template <class T> class Completer;

class ComLedService : public SerialDeviceService {
    Q_OBJECT
public:
    // Lamp codes: the line total, the payable amount.
    static constexpr int lampLineTotal = 0x31;
    static constexpr int lampPayable = 0x32;
    static constexpr qint64 lampGapMs = 100;

    ComLedService();
    ~ComLedService() override;
    // The registered service, or null.
    static ComLedService* to();
    // Makes a service and starts it (initDevice, not awaited).
    static std::shared_ptr<ComLedService> init();

    // Blanks the display (the byte 0x0C), queued behind what is being written.
    virtual void clear();
    // Shows the text (1B 51 41, GBK text, 0D), then 100 ms later lights the lamp (1B 73 lamp);
    // completes after both.
    virtual QCoro::Task<void> writeData(QString text, int lamp);

protected:
    QCoro::Task<std::vector<DeviceInfoEntity>> readRows() override;
    qint64 takeSettings(const Json& config) override;
    // A start initialises and clears the display; a test only clears it.
    void opened(bool tested) override;

private:
    struct Job {
        QByteArray first;
        qint64 gapMs = 0;
        QByteArray second;
        std::shared_ptr<Completer<bool>> done;
    };
    std::shared_ptr<Completer<bool>> enqueue(QByteArray first, qint64 gapMs = 0, QByteArray second = {});
    QCoro::Task<void> drain();
    // Writes to the held port; false when it was refused (logged, port closed, retry timed).
    bool send(const QByteArray& bytes);

    std::deque<Job> m_queue;
    bool m_draining = false;
};
