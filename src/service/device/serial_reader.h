#pragma once
// Reads an open port on a worker of its own: it waits for bytes in periods of waitMs, takes all
// that wait and posts them as one chunk to the thread that made the reader; a read error is
// posted once and ends the worker. Everything posted carries the reader's generation: once
// close() has run (or a newer reader replaced it) a chunk still on its way is dropped, so a
// closed port never delivers.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

class SerialPort;

class SerialReader : public QObject {
    Q_OBJECT
public:
    // The port must stay alive until close() (or destruction) has returned.
    SerialReader(SerialPort* port, int waitMs, QObject* parent = nullptr);
    ~SerialReader() override;

    void start();
    // Stops and joins the worker at once (it is woken, not waited for); nothing more arrives.
    void close();
    bool isRunning() const { return m_worker.joinable(); }
    quint64 generation() const { return m_generation; }

Q_SIGNALS:
    void received(const QByteArray& chunk);
    void failed(const QString& error);

private:
    void run(quint64 generation);
    void deliver(quint64 generation, const QByteArray& chunk, const QString& error);

    SerialPort* m_port;
    int m_waitMs;
    int m_wake[2] = {-1, -1};
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    quint64 m_generation = 0;
};
