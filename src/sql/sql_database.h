#pragma once
// The database of the till: the one connection that the table services share on the
// user-interface thread (opened on first use, closed by the start-up opener after it created
// tables, opened again by the next call), and a worker thread with a connection of its own for
// the big batches of the downloads, so that writing 100,000 rows never freezes the screen.
// It lives in the registry; tests get a fresh one with their temp data directory.
#include "common/completer.h"
#include "sql/sql_connection.h"
#include <QCoreApplication>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class SqlDatabase {
public:
    SqlDatabase();
    ~SqlDatabase();

    // The registered database, put into the registry on first use.
    static SqlDatabase& current();

    // The shared connection, opened when closed; throws SqlError when the file cannot be opened.
    SqlConnection& connection();
    bool isOpen() const { return bool(m_conn); }
    // Closes the shared connection; the next call opens the file again.
    void close();
    QString path() const;

    // Runs job(connection) on the worker thread, statements one at a time in the order issued,
    // and completes on the calling (user-interface) thread with its result or its error.
    template <class R> QCoro::Task<R> inWorker(std::function<R(SqlConnection&)> job)
    {
        Completer<R> done;
        post([done, job = std::move(job)](const std::function<SqlConnection&()>& conn) mutable {
            std::exception_ptr error;
            std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> value;
            try {
                SqlConnection& c = conn();
                if constexpr (std::is_void_v<R>) {
                    job(c);
                    value = true;
                } else {
                    value = job(c);
                }
            } catch (...) {
                error = std::current_exception();
            }
            QMetaObject::invokeMethod(QCoreApplication::instance(), [done, error, value = std::move(value)]() mutable {
                if (error)
                    done.completeError(error);
                else if constexpr (std::is_void_v<R>)
                    done.complete();
                else
                    done.complete(std::move(*value));
            }, Qt::QueuedConnection);
        });
        if constexpr (std::is_void_v<R>)
            co_await done;
        else
            co_return co_await done.take(); // the only waiter: the rows are moved, not copied
    }

    // Blocks until the worker has run every job posted so far (their results are then waiting
    // in the event queue).
    void waitIdle();

    // The worker's connection while one of its jobs runs on this thread, else null: the table
    // services' own reads and writes (SqlService::db()) then go to it, so a job may call them.
    static SqlConnection* jobConnection();

private:
    void post(std::function<void(const std::function<SqlConnection&()>&)> job);

    void workerLoop();

    std::unique_ptr<SqlConnection> m_conn;
    // The worker: jobs run one at a time in the order posted, on a connection of its own.
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::condition_variable m_idle;
    bool m_busy = false;
    bool m_stop = false;
    std::unique_ptr<SqlConnection> m_workerConn; // touched on the worker only
};
