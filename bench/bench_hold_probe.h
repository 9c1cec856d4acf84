#pragma once
// The longest stretch the user-interface thread is held without turning its event loop
// (benchmarks only): a timer that fires on every turn measures the gaps.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

class HoldProbe {
public:
    HoldProbe()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 ns = m_since.nsecsElapsed();
            m_longestNs = std::max(m_longestNs, ns);
            m_since.restart();
        });
    }
    void start()
    {
        m_longestNs = 0;
        m_since.start();
        m_timer.start();
    }
    // Stops after one last turn, so the work right before the stop is measured too.
    double stopMs()
    {
        QCoreApplication::processEvents();
        m_timer.stop();
        m_longestNs = std::max(m_longestNs, m_since.nsecsElapsed());
        return double(m_longestNs) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longestNs = 0;
};

