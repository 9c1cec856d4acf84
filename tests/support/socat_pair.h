#pragma once
// Two linked pseudo-terminals made by socat, standing for a serial cable: the till opens
// tillEnd(), a fake device (a scale, a display) works on deviceEnd(). restart() ends socat and
// starts it again on the same names, as unplugging and plugging the device back in does.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class SocatPair {
public:
    SocatPair();
    ~SocatPair();

    bool start();
    void stop();
    bool restart();

    QString tillEnd() const;
    QString deviceEnd() const;

    // The fake device's side, opened read-write; false when it cannot be opened.
    bool openDevice();
    void closeDevice();
    // Writes all of bytes (blocking); false on an error.
    bool deviceWrite(const QByteArray& bytes);
    // Reads what arrives within waitMs (returns early once `atLeast` bytes came).
    QByteArray deviceRead(int waitMs, int atLeast = 1);
    int deviceFd() const { return m_fd; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_socat;
    int m_fd = -1;
};
