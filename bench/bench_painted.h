#pragma once
// What the screens' benchmarks wait on (benchmarks only): whether a widget was painted since
// forget(), and the event loop turned until a condition holds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

class Painted : public QObject {
public:
    void watch(QWidget* w) { w->installEventFilter(this); }
    void forget() { m_painted = false; }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    bool m_painted = false;
};

// Turns the event loop until done() holds, at most 5 s; false on the time-out.
template <class F> bool turnUntil(F done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
