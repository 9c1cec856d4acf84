#pragma once
// The one pending attempt of a serial device service, on a timer from the Clock: a look for the
// device row (at most maxLookups in the service's life: at 0, 15 and 30 s) or a reopen of a port
// that did not open or failed (every 15 s, without limit). Scheduling replaces what was pending,
// so a service never runs two chains of attempts.
#include <QObject>
#include <QString>
#include <functional>

class Timer;

class DeviceRetry : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 periodMs = 15000;
    static constexpr int maxLookups = 3;

    // start runs the service's start again when an attempt is due.
    DeviceRetry(std::function<void()> start, QObject* parent);

    // No row was found: look again in 15 s, while looks remain.
    void lookup();
    // The port did not open or failed: open it again in 15 s, writing logOnFire (if any) first.
    void reopen(const QString& logOnFire = QString());
    void cancel();
    bool pending() const;
    // The 15 s waits after a look that have ended; never reset.
    int lookupCount() const { return m_lookups; }

private:
    enum class Kind { none, lookup, reopen };
    void fire();

    std::function<void()> m_start;
    Timer* m_timer = nullptr;
    Kind m_kind = Kind::none;
    QString m_log;
    int m_lookups = 0;
};
