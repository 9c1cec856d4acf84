#pragma once
// The customer LED price display on its serial port. The device service that owns the port
// registers itself here (Registry::put<ComLedService>); this base is the display without a port,
// which writes nothing. Write errors are logged by the service; the till carries on.
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class ComLedService : public QObject {
    Q_OBJECT
public:
    // Lamp codes: the line total, the payable amount.
    static constexpr int lampLineTotal = 49;
    static constexpr int lampPayable = 50;

    ~ComLedService() override = default;
    // The registered service, or null.
    static ComLedService* to();

    // An open port to write to.
    virtual bool hasPort() const { return false; }
    // Blanks the display (the byte 0x0C).
    virtual void clear() {}
    // Shows the text, then lights the lamp.
    virtual QCoro::Task<void> writeData(QString text, int lamp);
    // Closes the port, waits a second, forgets the device.
    virtual QCoro::Task<void> delDevice();
};
