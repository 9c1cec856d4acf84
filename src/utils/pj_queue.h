#pragma once
// A serial task queue: one task at a time, in the order of five priorities, with a one-second
// pause after each task (also after a failure). The sync engine, the printing service and the
// data-sync page each hold one.
#include "common/completer.h"
#include <QObject>
#include <QString>
#include <array>
#include <deque>
#include <exception>
#include <functional>
#include <set>
#include <vector>
#include <qcoro/qcorotask.h>

enum class PJPriority { superHigh, high, middle, low, superLow };

// One list per priority; reads see the lists in priority order, each in insertion order.
template <class T>
class PJPriorityList {
public:
    void add(T item, PJPriority p = PJPriority::middle, bool repeatability = true)
    {
        auto& l = m_lists[size_t(p)];
        if (!repeatability && std::find(l.begin(), l.end(), item) != l.end())
            return; // without repeatability an item already listed is not added again
        l.push_back(std::move(item));
    }
    template <class F> void removeWhere(F&& test)
    {
        for (auto& l : m_lists)
            std::erase_if(l, test);
    }
    int length() const
    {
        size_t n = 0;
        for (auto& l : m_lists)
            n += l.size();
        return int(n);
    }
    bool isEmpty() const { return length() == 0; }
    bool isNotEmpty() const { return !isEmpty(); }
    const T& first() const { return (*this)[0]; }
    // Removes and returns the first item, in constant time (a long queue is taken from its head).
    T takeFirst()
    {
        for (auto& l : m_lists)
            if (!l.empty()) {
                T item = std::move(l.front());
                l.pop_front();
                return item;
            }
        throw std::out_of_range("PJPriorityList is empty");
    }
    const T& operator[](int i) const
    {
        for (auto& l : m_lists) {
            if (i < int(l.size()))
                return l[size_t(i)];
            i -= int(l.size());
        }
        throw std::out_of_range("PJPriorityList index");
    }
    std::vector<T> all() const
    {
        std::vector<T> r;
        for (auto& l : m_lists)
            r.insert(r.end(), l.begin(), l.end());
        return r;
    }

private:
    std::array<std::deque<T>, 5> m_lists;
};

class QueueCancelledException : public std::exception {
public:
    const char* what() const noexcept override { return "queue cancelled"; }
};

namespace PJQueueHelper {
// Six random digits followed by the current time in milliseconds.
QString getUniqueId();
}

class Timer;

class PJQueue : public QObject {
    Q_OBJECT
public:
    explicit PJQueue(QObject* parent = nullptr);
    ~PJQueue() override;

    // Queues a task; the returned task completes with the task's result (or its error, or
    // QueueCancelledException). A task added to an idle queue starts before add returns.
    template <class T>
    QCoro::Task<T> add(std::function<QCoro::Task<T>()> task, PJPriority priority = PJPriority::middle)
    {
        Completer<T> done;
        enqueue(wrap<T>(std::move(task), done), [done](std::exception_ptr e) mutable { done.completeError(e); }, priority);
        co_return co_await done;
    }
    QCoro::Task<void> add(std::function<QCoro::Task<void>()> task, PJPriority priority = PJPriority::middle)
    {
        return add<void>(std::move(task), priority);
    }

    void pause();
    void resume();
    // A hold keeps every waiting task from starting, apart from pause() (which the owner of the
    // queue uses for its own ends): a rebuild of tables that the tasks write holds the queue
    // and releases it when done. Holds count; the running task is not stopped.
    void hold();
    void release();
    bool isHeld() const { return m_holds > 0; }
    // Completes once no task runs (at once when none does). With a hold, nothing starts after it.
    QCoro::Task<void> whenIdle();
    // Fails every waiting task with QueueCancelledException; the running task goes on.
    void cancel();
    bool isPaused() const { return m_paused; }
    // Waiting plus running tasks.
    int remainingCount() const { return m_waiting.length() + int(m_active.size()); }
    static constexpr qint64 delayMs = 1000;

Q_SIGNALS:
    // The remaining count, after each add and one second after each task ends.
    void remainingItems(int count);

private:
    struct QueuedFuture {
        std::function<QCoro::Task<void>()> run;
        std::function<void(std::exception_ptr)> fail;
        QString id;
        bool operator==(const QueuedFuture& o) const { return id == o.id; }
    };
    template <class T>
    static std::function<QCoro::Task<void>()> wrap(std::function<QCoro::Task<T>()> task, Completer<T> done)
    {
        return [task = std::move(task), done]() mutable { return runAndComplete<T>(task, done); };
    }
    template <class T>
    static QCoro::Task<void> runAndComplete(std::function<QCoro::Task<T>()> task, Completer<T> done)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task();
                done.complete();
            } else {
                done.complete(co_await task());
            }
        } catch (...) {
            done.completeError(std::current_exception());
        }
    }
    void enqueue(std::function<QCoro::Task<void>()> run, std::function<void(std::exception_ptr)> fail, PJPriority p);
    void process();
    void startNext();
    QCoro::Task<void> execute(QueuedFuture f);
    void onGapTimer();
    void emitCount();

    PJPriorityList<QueuedFuture> m_waiting;
    std::set<QString> m_active;
    bool m_paused = false;
    bool m_inGap = false;
    // For each pause still running, earliest first: the first one's length, then how long after
    // the one before it each ends.
    std::deque<qint64> m_gapSteps;
    qint64 m_lastTaskEnd = 0;
    Timer* m_gapTimer = nullptr; // set for the earliest; made at the first pause, on the clock in force then
    int m_holds = 0;
    std::vector<Completer<void>> m_idleWaiters;
};
