/*
 * Opens a named port, writes to it without blocking and drains what it has received, either
 * through libserialport or through a plain termios descriptor. open() drops any earlier opening,
 * checks the name and the rate, then tries the library and after it termios; success on either
 * path leaves a descriptor in m_fd. m_sp is set only on the library path, so flush(), write() and
 * close() look at it first to pick their route, while readAvailable() reads the descriptor
 * directly on both. Failures leave their text in m_error for lastError().
 */
#include "service/device/serial_port.h"
#include "service/device/serial_ports.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libserialport.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
QString sysError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Must run right after the failing library call, since a later call can replace the error. The
// message is the library's allocation, so it is copied into the QString before it is freed.
QString spError(const char* what)
{
    char* m = sp_last_error_message();
    const QString text = QStringLiteral("%1: %2").arg(QLatin1String(what), m ? QString::fromLocal8Bit(m) : QStringLiteral("unknown error"));
    if (m)
        sp_free_error_message(m);
    return text;
}

// termios takes B constants, not plain numbers. B0 stands for a rate missing from the table, 14400
// for example; openWithTermios() refuses it, because B0 set as a line speed means hang up.
speed_t speedOf(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

// The port through libserialport, or, for a tty the library cannot open (a pseudo-terminal, whose
// modem lines cannot be set), through termios directly on the same name.
class DevicePort final : public SerialPort {
public:
    explicit DevicePort(QString name) : m_name(std::move(name)) {}
    ~DevicePort() override { close(); }

    QString name() const override { return m_name; }

    bool open(Mode mode, int baudRate) override
    {
        // Reopening the same object would otherwise lose the descriptor it still holds.
        close();
        if (!isKnownSerialPort(m_name)) {
            m_error = QStringLiteral("%1 is not a serial port of this machine").arg(m_name);
            return false;
        }
        if (baudRate <= 0) {
            m_error = QStringLiteral("baud rate %1 refused").arg(baudRate);
            return false;
        }
        if (openWithLibrary(mode, baudRate))
            return true;
        // openWithTermios() overwrites m_error, so the library's reason is saved before the second
        // try.
        const QString libraryError = m_error;
        if (openWithTermios(mode, baudRate))
            return true;
        // Empty when the library does not know the name; then the termios reason stands alone.
        // Otherwise both are reported, joined by a semicolon.
        if (!libraryError.isEmpty())
            m_error = libraryError + QStringLiteral("; ") + m_error;
        return false;
    }

    bool isOpen() const override { return m_fd >= 0; }

    void flush() override
    {
        if (m_sp)
            sp_flush(m_sp, SP_BUF_BOTH);
        else if (m_fd >= 0)
            ::tcflush(m_fd, TCIOFLUSH);
    }

    // The count can be smaller than bytes.size() when the driver's buffer fills up; the rest is
    // not kept here.
    qint64 write(const QByteArray& bytes) override
    {
        if (m_fd < 0) {
            m_error = QStringLiteral("%1 is not open").arg(m_name);
            return -1;
        }
        if (m_sp) {
            const int n = sp_nonblocking_write(m_sp, bytes.constData(), size_t(bytes.size()));
            if (n < 0) {
                m_error = spError("write");
                return -1;
            }
            return n;
        }
        const ssize_t n = ::write(m_fd, bytes.constData(), size_t(bytes.size()));
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return 0; // the driver's buffer is full: nothing taken, nothing resent
            m_error = QStringLiteral("write: ") + sysError(errno);
            return -1;
        }
        return n;
    }

    void close() override
    {
        // On the library path the descriptor belongs to m_sp and sp_close() closes it, so
        // ::close() is for the termios path alone. Resetting both members makes a second close()
        // do nothing.
        if (m_sp) {
            sp_close(m_sp);
            sp_free_port(m_sp);
            m_sp = nullptr;
        } else if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = -1;
    }

    QString lastError() const override { return m_error; }
    int handle() const override { return m_fd; }

    // Expects `into` to be empty on entry: isEmpty() is how it tells whether this call has read
    // anything.
    bool readAvailable(QByteArray& into) override
    {
        char buf[512];
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n > 0) {
                into.append(buf, n);
                // A short read means the input is drained: 700 waiting bytes come as 512 and 188,
                // and the second read returns. Exactly 512 bytes cost one more read, which may end
                // in EAGAIN and still counts as success.
                if (size_t(n) < sizeof buf)
                    return true;
                continue;
            }
            if (n == 0) {
                // Bytes read before the end of input are delivered first; a later call that reads
                // nothing reports the loss.
                if (!into.isEmpty())
                    return true;
                m_error = QStringLiteral("%1 went away").arg(m_name);
                return false;
            }
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return true;
            if (!into.isEmpty())
                return true; // deliver what came; the error comes with the next read
            m_error = QStringLiteral("read: ") + sysError(errno);
            return false;
        }
    }

private:
    bool openWithLibrary(Mode mode, int baudRate)
    {
        const QByteArray n = m_name.toLocal8Bit();
        if (sp_get_port_by_name(n.constData(), &m_sp) != SP_OK) {
            m_sp = nullptr;
            m_error.clear(); // not a port the library knows: the tty path says why
            return false;
        }
        if (sp_open(m_sp, mode == Mode::read ? SP_MODE_READ : SP_MODE_WRITE) != SP_OK) {
            m_error = spError("open");
            sp_free_port(m_sp);
            m_sp = nullptr;
            return false;
        }
        struct sp_port_config* c = nullptr;
        // The chain stops at the first refused setting. The values only gather in c until
        // sp_set_config() at its end applies them to the port.
        bool ok = sp_new_config(&c) == SP_OK;
        ok = ok && sp_set_config_baudrate(c, baudRate) == SP_OK && sp_set_config_bits(c, 8) == SP_OK
             && sp_set_config_parity(c, SP_PARITY_NONE) == SP_OK && sp_set_config_stopbits(c, 1) == SP_OK
             && sp_set_config_xon_xoff(c, SP_XONXOFF_DISABLED) == SP_OK && sp_set_config_rts(c, SP_RTS_ON) == SP_OK
             && sp_set_config_cts(c, SP_CTS_IGNORE) == SP_OK && sp_set_config_dsr(c, SP_DSR_IGNORE) == SP_OK
             && sp_set_config_dtr(c, SP_DTR_ON) == SP_OK && sp_set_config(m_sp, c) == SP_OK;
        if (!ok)
            m_error = spError("settings");
        if (c)
            sp_free_config(c);
        int fd = -1;
        if (ok && sp_get_port_handle(m_sp, &fd) != SP_OK) {
            m_error = spError("handle");
            ok = false;
        }
        // The port is open by now, so it needs sp_close() before sp_free_port(), unlike the failed
        // sp_open() above.
        if (!ok) {
            sp_close(m_sp);
            sp_free_port(m_sp);
            m_sp = nullptr;
            return false;
        }
        m_fd = fd;
        return true;
    }

    bool openWithTermios(Mode mode, int baudRate)
    {
        const speed_t speed = speedOf(baudRate);
        if (speed == B0) {
            m_error = QStringLiteral("baud rate %1 refused").arg(baudRate);
            return false;
        }
        // Never created or truncated: only an existing terminal is opened.
        const int flags = (mode == Mode::read ? O_RDONLY : O_WRONLY) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
        // O_NONBLOCK keeps open() from waiting for a carrier and makes later reads and writes
        // return EAGAIN instead of blocking. O_NOCTTY keeps the port from becoming the process's
        // controlling terminal.
        const int fd = ::open(m_name.toLocal8Bit().constData(), flags);
        if (fd < 0) {
            m_error = QStringLiteral("open %1: %2").arg(m_name, sysError(errno));
            return false;
        }
        termios t{};
        // A configured name may point at something other than a terminal, which has no line
        // settings to change.
        if (!::isatty(fd) || ::tcgetattr(fd, &t) != 0) {
            m_error = QStringLiteral("%1 is not a terminal").arg(m_name);
            ::close(fd);
            return false;
        }
        ::cfmakeraw(&t);
        // CSIZE masks all the character size bits, so it is cleared before CS8 is set. CLOCAL then
        // ignores the carrier line and CREAD enables the receiver.
        t.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
        t.c_cflag |= CS8 | CLOCAL | CREAD;
        t.c_iflag &= ~(IXON | IXOFF | IXANY);
        ::cfsetispeed(&t, speed);
        ::cfsetospeed(&t, speed);
        if (::tcsetattr(fd, TCSANOW, &t) != 0) {
            m_error = QStringLiteral("settings of %1: %2").arg(m_name, sysError(errno));
            ::close(fd);
            return false;
        }
        // A pseudo-terminal has no modem lines and refuses these; a real port takes them.
        int lines = TIOCM_RTS | TIOCM_DTR;
        (void)::ioctl(fd, TIOCMBIS, &lines);
        m_fd = fd;
        return true;
    }

    QString m_name;
    // Non-null only while the library path holds the port.
    struct sp_port* m_sp = nullptr;
    // The open descriptor from either path, -1 when closed; isOpen() rests on it alone.
    int m_fd = -1;
    QString m_error;
};
} // namespace

std::unique_ptr<SerialPort> SerialPort::make(const QString& name) { return std::make_unique<DevicePort>(name); }
