#pragma once
// The screen of a till running as a child process on the toolkit's VNC platform
// (QT_QPA_PLATFORM=vnc:size=1920x1080:port=N): a finger on it (a press and a release at a point
// of the screen, as the toolkit gets them from a VNC viewer) and a picture of it. The points to
// press come from the same screen built in the test's own process and checked there by the tap
// helper (tests/ui/tap.h), since the child cannot be looked into.
//
//   VncScreen screen;
//   ASSERT_TRUE(screen.connectTo(port, 30000));
//   ASSERT_TRUE(screen.tapAt(QPoint(1700, 40)));
//   screen.picture().save(path);
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>
#include <cstdlib>
#include <optional>

class VncScreen {
public:
    // Connects (trying again while the child starts) and shakes hands: no security, a shared
    // session, pixels as 32-bit true colour. False when no server answered within ms.
    bool connectTo(quint16 port, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            m_socket.abort();
            m_socket.connectToHost(QHostAddress::LocalHost, port);
            if (m_socket.waitForConnected(1000) && handshake())
                return true;
            QTest::qWait(200);
        }
        return false;
    }
    QSize size() const { return m_size; }

    // A finger's tap at a point of the screen: the press, then the release.
    bool tapAt(QPoint p)
    {
        return pointer(1, p) && pointer(0, p);
    }

    // The screen has the colours of that picture (of the same screen built in the test's own
    // process) at those points.
    bool shows(const QList<QPoint>& at, const QImage& like)
    {
        const QImage now = picture();
        if (now.isNull())
            return false;
        for (QPoint p : at)
            if (!alike(now.pixelColor(p), like.pixelColor(p)))
                return false;
        return true;
    }
    // Two colours the same but for the drawing's small differences.
    static bool alike(QColor a, QColor b)
    {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
    }
    // A port for the child's screen that nothing listens on now.
    static quint16 freePort()
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort();
    }

    // The whole screen as it is now (null when the server did not send it).
    QImage picture(int ms = 10000)
    {
        QByteArray request(10, '\0');
        request[0] = 3; // FramebufferUpdateRequest, not incremental
        qToBigEndian<quint16>(quint16(m_size.width()), request.data() + 6);
        qToBigEndian<quint16>(quint16(m_size.height()), request.data() + 8);
        if (!send(request))
            return {};
        QImage image(m_size, QImage::Format_RGB32);
        image.fill(Qt::black);
        QDeadlineTimer deadline(ms);
        for (;;) {
            const auto head = read(1, deadline);
            if (!head)
                return {};
            if (quint8((*head)[0]) != 0) { // a bell or a cut text: not a picture
                if (!skipMessage(quint8((*head)[0]), deadline))
                    return {};
                continue;
            }
            const auto rest = read(3, deadline);
            if (!rest)
                return {};
            const int rects = qFromBigEndian<quint16>(rest->constData() + 1);
            for (int i = 0; i < rects; ++i) {
                const auto r = read(12, deadline);
                if (!r)
                    return {};
                const int x = qFromBigEndian<quint16>(r->constData());
                const int y = qFromBigEndian<quint16>(r->constData() + 2);
                const int w = qFromBigEndian<quint16>(r->constData() + 4);
                const int h = qFromBigEndian<quint16>(r->constData() + 6);
                if (qFromBigEndian<qint32>(r->constData() + 8) != 0)
                    return {}; // only raw pixels were asked for
                const auto pixels = read(qint64(w) * h * 4, deadline);
                if (!pixels)
                    return {};
                for (int row = 0; row < h; ++row)
                    for (int col = 0; col < w; ++col) {
                        const uchar* px = reinterpret_cast<const uchar*>(pixels->constData()) + (qint64(row) * w + col) * 4;
                        if (x + col < image.width() && y + row < image.height())
                            image.setPixel(x + col, y + row, qRgb(px[2], px[1], px[0]));
                    }
            }
            return image;
        }
    }

private:
    bool handshake()
    {
        QDeadlineTimer deadline(5000);
        const auto version = read(12, deadline);
        if (!version || !version->startsWith("RFB "))
            return false;
        if (!send("RFB 003.003\n"))
            return false;
        const auto security = read(4, deadline);
        if (!security || qFromBigEndian<quint32>(security->constData()) != 1)
            return false;
        if (!send(QByteArray(1, '\1'))) // shared
            return false;
        const auto init = read(24, deadline);
        if (!init)
            return false;
        m_size = QSize(qFromBigEndian<quint16>(init->constData()), qFromBigEndian<quint16>(init->constData() + 2));
        const auto name = read(qFromBigEndian<quint32>(init->constData() + 20), deadline);
        if (!name)
            return false;
        // 32 bits a pixel, little-endian, true colour, 8 bits a channel (red at 16, blue at 0).
        QByteArray format(20, '\0');
        format[4] = 32;
        format[5] = 24;
        format[6] = 0;
        format[7] = 1;
        qToBigEndian<quint16>(255, format.data() + 8);
        qToBigEndian<quint16>(255, format.data() + 10);
        qToBigEndian<quint16>(255, format.data() + 12);
        format[14] = 16;
        format[15] = 8;
        format[16] = 0;
        QByteArray encodings(8, '\0');
        encodings[0] = 2;
        qToBigEndian<quint16>(1, encodings.data() + 2); // raw (0) only
        return send(format) && send(encodings);
    }

    bool pointer(quint8 buttons, QPoint p)
    {
        QByteArray m(6, '\0');
        m[0] = 5;
        m[1] = char(buttons);
        qToBigEndian<quint16>(quint16(p.x()), m.data() + 2);
        qToBigEndian<quint16>(quint16(p.y()), m.data() + 4);
        return send(m);
    }

    bool skipMessage(quint8 type, QDeadlineTimer deadline)
    {
        if (type == 2) // bell
            return true;
        if (type == 3) { // server cut text
            const auto head = read(7, deadline);
            return head && read(qFromBigEndian<quint32>(head->constData() + 3), deadline).has_value();
        }
        if (type == 1) { // colour map entries
            const auto head = read(5, deadline);
            return head && read(qint64(qFromBigEndian<quint16>(head->constData() + 3)) * 6, deadline).has_value();
        }
        return false;
    }

    bool send(const QByteArray& bytes)
    {
        if (m_socket.write(bytes) != bytes.size())
            return false;
        return m_socket.waitForBytesWritten(3000) || m_socket.bytesToWrite() == 0;
    }

    std::optional<QByteArray> read(qint64 n, QDeadlineTimer deadline)
    {
        QByteArray out;
        while (out.size() < n) {
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                return std::nullopt;
            out += m_socket.read(n - out.size());
            if (deadline.hasExpired() && out.size() < n)
                return std::nullopt;
        }
        return out;
    }

    QTcpSocket m_socket;
    QSize m_size;
};
