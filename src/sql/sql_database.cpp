/*
 * Hands out the shared connection and runs jobs on a worker thread. post queues a job and starts
 * the thread on first use; workerLoop takes jobs in order and signals m_idle after each. m_jobs,
 * m_busy and m_stop are guarded by m_mutex, while m_conn belongs to the user-interface thread and
 * m_workerConn to the worker.
 */
#include "sql/sql_database.h"
#include "common/registry.h"
#include "platform_service/app_paths.h"
#include <QDebug>

namespace {
// Set on the worker thread for the length of a job; every other thread sees null.
thread_local SqlConnection* t_jobConnection = nullptr;
} // namespace

SqlConnection* SqlDatabase::jobConnection() { return t_jobConnection; }

SqlDatabase::SqlDatabase() = default;

SqlDatabase::~SqlDatabase()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true; // jobs already posted still run
        }
        m_wake.notify_all();
        m_thread.join();
    }
    m_conn.reset();
}

SqlDatabase& SqlDatabase::current()
{
    auto& reg = Registry::instance();
    if (auto* db = reg.find<SqlDatabase>())
        return *db;
    return *reg.put(std::make_shared<SqlDatabase>());
}

QString SqlDatabase::path() const { return m_conn ? m_conn->path() : AppPaths::databaseFile(); }

SqlConnection& SqlDatabase::connection()
{
    if (!m_conn) {
        m_conn = std::make_unique<SqlConnection>(AppPaths::databaseFile());
        qDebug().noquote() << "DB open";
    }
    return *m_conn;
}

// Leaves the worker's connection open; that one ends with the worker loop or when the path
// changes.
void SqlDatabase::close() { m_conn.reset(); }

void SqlDatabase::waitIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void SqlDatabase::workerLoop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            // Past the wait, an empty queue means m_stop is set and the posted jobs are done. The
            // connection is closed here, on the thread that opened it.
            if (m_jobs.empty()) {
                m_workerConn.reset();
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Set under the same lock as the pop; otherwise waitIdle could see an empty queue
            // while this job had yet to run.
            m_busy = true;
        }
        job();
        t_jobConnection = nullptr;
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
        }
        m_idle.notify_all();
    }
}

void SqlDatabase::post(std::function<void(const std::function<SqlConnection&()>&)> job)
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { workerLoop(); });
    // Resolved on the calling thread, which owns m_conn; the worker compares the copy with its own
    // path and reopens when they differ.
    const QString file = path();
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back([this, file, job = std::move(job)] {
            // Opened on the worker at its first job; an open failure is the job's error.
            job([&]() -> SqlConnection& {
                if (!m_workerConn || m_workerConn->path() != file)
                    m_workerConn = std::make_unique<SqlConnection>(file);
                t_jobConnection = m_workerConn.get();
                return *m_workerConn;
            });
        });
    }
    m_wake.notify_one();
}
