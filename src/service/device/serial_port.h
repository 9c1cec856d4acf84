#pragma once
// One serial port, opened to read or to write with the settings every device of the till shares:
// the given baud rate, 8 data bits, no parity, 1 stop bit, XON/XOFF off, RTS and DTR on, CTS and
// DSR ignored. Writes never block: the bytes go to the driver's buffer and the call returns.
#include <QByteArray>
#include <QString>
#include <memory>

class SerialPort {
public:
    enum class Mode { read, write };

    virtual ~SerialPort() = default;
    // A port for name; nothing is opened yet. A name that is not among serialPortNames() gives
    // a port whose open() fails with that reason.
    static std::unique_ptr<SerialPort> make(const QString& name);

    virtual QString name() const = 0;
    // Opens and configures the port; false with lastError() when either fails (the port is then
    // closed again).
    virtual bool open(Mode mode, int baudRate) = 0;
    virtual bool isOpen() const = 0;
    // Discards what waits in both buffers.
    virtual void flush() = 0;
    // Hands the bytes to the port; the count taken, or -1 with lastError().
    virtual qint64 write(const QByteArray& bytes) = 0;
    virtual void close() = 0;
    virtual QString lastError() const = 0;

    // For the reader: the descriptor to wait on, and the bytes waiting (empty when none; false
    // with lastError() on a read error or when the device went away).
    virtual int handle() const = 0;
    virtual bool readAvailable(QByteArray& into) = 0;
};
