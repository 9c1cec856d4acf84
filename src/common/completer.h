#pragma once
// A one-shot result that a coroutine can await and another piece of code completes later (a
// dialog's answer, a queued task's result, an acknowledgement). Waiters resume on the next turn
// of the event loop, never inside complete(), so completing never re-enters the caller.
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace detail {
template <class T> struct CompleterState {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;
};
template <> struct CompleterState<void> {
    std::exception_ptr error;
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;
};
inline void resumeLater(std::vector<std::coroutine_handle<>> hs)
{
    for (auto h : hs)
        QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
}
} // namespace detail

template <class T = void>
class Completer {
public:
    Completer() : m_s(std::make_shared<detail::CompleterState<T>>()) {}

    bool isCompleted() const { return m_s->done; }

    template <class U = T> requires(!std::is_void_v<U>) void complete(U v)
    {
        if (m_s->done)
            return;
        m_s->value = std::move(v);
        finish();
    }
    template <class U = T> requires std::is_void_v<U> void complete()
    {
        if (m_s->done)
            return;
        finish();
    }
    void completeError(std::exception_ptr e)
    {
        if (m_s->done)
            return;
        m_s->error = std::move(e);
        finish();
    }

    struct Awaiter {
        std::shared_ptr<detail::CompleterState<T>> s;
        bool await_ready() const noexcept { return s->done; }
        void await_suspend(std::coroutine_handle<> h) { s->waiters.push_back(h); }
        T await_resume()
        {
            if (s->error)
                std::rethrow_exception(s->error);
            if constexpr (!std::is_void_v<T>)
                return *s->value;
        }
    };
    // Awaiting a completer gives its value (or rethrows its error).
    Awaiter operator co_await() const { return Awaiter{m_s}; }

    // The same, but moving the value out instead of copying it: for a completer with a single
    // waiter, which then owns a large result (rows read on the worker) without a copy on the
    // user-interface thread.
    struct Taker : Awaiter {
        T await_resume()
        {
            if (this->s->error)
                std::rethrow_exception(this->s->error);
            return std::move(*this->s->value);
        }
    };
    template <class U = T> requires(!std::is_void_v<U>) Taker take() const { return Taker{{m_s}}; }

private:
    void finish()
    {
        m_s->done = true;
        auto ws = std::move(m_s->waiters);
        m_s->waiters.clear();
        detail::resumeLater(std::move(ws));
    }
    std::shared_ptr<detail::CompleterState<T>> m_s;
};
