#pragma once
// Keeps a long loop on the user-interface thread from holding it: call maybeYield() between
// items; once the slice has run for budgetMs of real time it gives the event loop one turn
// (painting, input) and starts a new slice. This measures work, not business time, so it reads
// the monotonic clock rather than Clock.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <coroutine>

class UiSlice {
public:
    explicit UiSlice(qint64 budgetMs = 8) : m_budget(budgetMs) { m_t.start(); }

    // One turn of the event loop (the caller resumes from the queue, after pending events).
    struct Turn {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
        }
        void await_resume() const noexcept {}
    };
    static Turn turn() { return {}; }

    // co_await slice.maybeYield(): a plain awaiter (no task), so it is safe as a temporary.
    struct MaybeYield {
        UiSlice* s;
        bool await_ready() const noexcept { return s->m_t.elapsed() < s->m_budget; }
        void await_suspend(std::coroutine_handle<> h) { Turn{}.await_suspend(h); }
        void await_resume() const noexcept
        {
            if (s->m_t.elapsed() >= s->m_budget) {
                s->m_t.restart();
                ++s->m_yields;
            }
        }
    };
    MaybeYield maybeYield() { return MaybeYield{this}; }
    int yields() const { return m_yields; }

private:
    QElapsedTimer m_t;
    qint64 m_budget;
    int m_yields = 0;
};
