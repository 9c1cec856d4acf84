#pragma once
// One-at-a-time for coroutines on the user-interface thread: acquire() completes when every
// earlier holder has released, in the order they asked. Hold it across the awaits of a change
// that must not interleave with another (the table floor's reload and its operations).
//
//   auto wait = m_lock.acquire();
//   co_await std::move(wait);
//   AsyncMutex::Holder held(m_lock); // releases at the end of the scope
#include "common/completer.h"
#include <deque>
#include <memory>
#include <qcoro/qcorotask.h>

class AsyncMutex {
    struct State {
        bool locked = false;
        std::deque<Completer<void>> waiters;
    };

public:
    AsyncMutex() : m_s(std::make_shared<State>()) {}
    AsyncMutex(const AsyncMutex&) = delete;
    AsyncMutex& operator=(const AsyncMutex&) = delete;

    QCoro::Task<void> acquire()
    {
        auto s = m_s;
        if (!s->locked) {
            s->locked = true;
            co_return;
        }
        Completer<void> turn;
        s->waiters.push_back(turn);
        co_await turn;
    }
    // Hands the lock to the next waiter (who then holds it), or frees it.
    void release() { releaseState(m_s); }
    bool isLocked() const { return m_s->locked; }
    int waiting() const { return int(m_s->waiters.size()); }

    // Releases the lock it was made for when it goes out of scope (also when the holder has
    // gone: the state outlives the mutex).
    class Holder {
    public:
        explicit Holder(AsyncMutex& m) : m_s(m.m_s) {}
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
        ~Holder() { releaseState(m_s); }

    private:
        std::shared_ptr<State> m_s;
    };

private:
    static void releaseState(const std::shared_ptr<State>& s)
    {
        if (s->waiters.empty()) {
            s->locked = false;
            return;
        }
        Completer<void> next = s->waiters.front();
        s->waiters.pop_front();
        next.complete(); // stays locked: the waiter holds it now
    }
    std::shared_ptr<State> m_s;
};
