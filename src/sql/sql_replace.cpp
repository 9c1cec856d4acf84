#include "sql/sql_replace.h"
#include "service/core/logger_service.h"
#include "sql/create_table_sql.h"
#include "sql/sql_database.h"
#include "sql/sql_error.h"
#include "sql/sql_names.h"
#include "utils/async_utils.h"
#include <algorithm>
#include <atomic>

struct SqlReplace::Progress {
    // Set on the worker when a chunk failed: nothing more is written and the swap refuses.
    std::atomic<bool> failed{false};
    std::string error; // why, written before failed is set
};

namespace {
// Where the old rows of table wait, after the swap, to be dropped by a job of their own; a
// staging name, so that a copy left by a stop is dropped with the other staging copies.
QString retiredName(const QString& table) { return SqlReplace::stagingPrefix() + QStringLiteral("retired_") + table; }

// Frees the pages of the old rows on the worker, after the swap's commit: the new rows are in
// use by then, and a stop before it only leaves a staging copy for the next begin() to drop.
QCoro::Task<void> dropRetired(QStringList tables)
{
    std::function<void(SqlConnection&)> job = [tables](SqlConnection& c) {
        for (const QString& t : tables)
            c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(SqlNames::quote(retiredName(t))));
    };
    auto task = SqlDatabase::current().inWorker<void>(std::move(job));
    co_await task;
}

// No checkpoint after this connection's commits while it lives: the chunks of a download are
// copied into the file once, by the swap's commit, instead of after every few chunks (each
// checkpoint waits for the disk twice).
class HeldCheckpoints {
public:
    explicit HeldCheckpoints(SqlConnection& c) : m_c(c)
    {
        const auto r = c.query(QStringLiteral("PRAGMA wal_autocheckpoint"));
        if (!r.empty() && !r.front().empty() && r.front().begin()->is_number_integer())
            m_pages = r.front().begin()->get<int>();
        c.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    }
    ~HeldCheckpoints()
    {
        try {
            m_c.exec(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(m_pages));
        } catch (...) {
        }
    }

private:
    SqlConnection& m_c;
    int m_pages = 1000;
};

void writeParts(SqlConnection& c, const std::vector<SqlReplace::Part>& parts)
{
    for (const SqlReplace::Part& p : parts)
        p.write(c, p.table, p.rule, p.into);
}

// Writes one chunk on the worker (in one transaction) and completes done with its outcome.
// The rows are freed here, on the thread that made them: memory freed on another thread than
// it came from costs the allocator's locks, and this thread waits for the worker anyway.
QCoro::Task<void> writeChunk(std::shared_ptr<std::vector<SqlReplace::Part>> parts,
                             std::shared_ptr<SqlReplace::Progress> progress, Completer<void> done)
{
    std::function<void(SqlConnection&)> job = [parts, progress](SqlConnection& c) {
        if (progress->failed)
            throw SqlError(QStringLiteral("an earlier part of the new rows was not written: %1").arg(QString::fromStdString(progress->error)));
        try {
            // The staging rows count only once their swap commits: no wait for the disk.
            SqlConnection::RelaxedSync relaxed(c);
            HeldCheckpoints held(c);
            c.transaction([&] { writeParts(c, *parts); });
        } catch (const std::exception& e) {
            progress->error = e.what();
            progress->failed = true;
            throw;
        }
    };
    progress.reset();
    try {
        auto task = SqlDatabase::current().inWorker<void>(std::move(job));
        co_await task;
        parts->clear();
        done.complete();
    } catch (...) {
        parts->clear();
        done.completeError(std::current_exception());
    }
}
} // namespace

SqlReplace::SqlReplace(QStringList tables, size_t chunkRows)
    : m_tables(std::move(tables)), m_chunkRows(chunkRows), m_progress(std::make_shared<Progress>())
{
}

SqlReplace::~SqlReplace()
{
    if (isActive())
        abort();
}

QString SqlReplace::stagingName(const QString& table) const
{
    return isActive() && m_tables.contains(table) ? stagingPrefix() + table : QString();
}

QCoro::Task<bool> SqlReplace::begin()
{
    try {
        SqlConnection& c = SqlDatabase::current().connection();
        c.transaction([&] {
            for (const QString& t : m_tables) {
                const TableDef* def = CreateTableSql::table(t);
                if (!def)
                    throw SqlError(QStringLiteral("not a table of the catalogue: %1").arg(t));
                const QString staging = stagingPrefix() + t;
                c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(SqlNames::quote(staging)));
                c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(SqlNames::quote(retiredName(t))));
                c.exec(def->createStatement(staging));
            }
        });
        m_begun = true;
        m_done = false;
        m_parts.clear();
        m_queuedRows = 0;
        m_progress = std::make_shared<Progress>();
        m_inFlight.reset();
        co_return true;
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("replace of %1 could not begin: %2").arg(m_tables.join(','), QString::fromUtf8(e.what())));
    }
    co_return false;
}

QCoro::Task<bool> SqlReplace::write(const SqlTable& table, std::vector<Json> rows, SqlConflict rule)
{
    const size_t n = rows.size();
    auto shared = std::make_shared<const std::vector<Json>>(std::move(rows));
    return queue(table, rule, n, [shared](SqlConnection& c, const SqlTable& t, SqlConflict r, const QString& into) {
        t.insertAll(c, *shared, r, into);
    });
}

SqlReplace::Part* SqlReplace::openPart(const SqlTable& table, SqlConflict rule, const void* type)
{
    const QString into = stagingName(table.name());
    for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it)
        if (it->into == into)
            return it->rule == rule && it->type == type && it->records ? &*it : nullptr;
    return nullptr;
}

QCoro::Task<bool> SqlReplace::queue(const SqlTable& table, SqlConflict rule, size_t rows, Writer write,
                                    std::shared_ptr<void> records, const void* type)
{
    const QString into = stagingName(table.name());
    if (into.isEmpty()) {
        LoggerService::log(QStringLiteral("replace of %1: %2 is not being replaced").arg(m_tables.join(','), table.name()));
        co_return false;
    }
    if (m_progress->failed) {
        LoggerService::log(QStringLiteral("replace of %1: the new rows could not be written, the old rows stay: %2")
                               .arg(m_tables.join(','), QString::fromStdString(m_progress->error)));
        co_return false;
    }
    if (rows == 0)
        co_return true;
    m_queuedRows += rows;
    if (write)
        m_parts.push_back({table, rule, into, std::move(write), std::move(records), type});
    if (m_queuedRows < m_chunkRows)
        co_return true;
    auto send = sendChunk();
    co_return co_await send;
}

QCoro::Task<bool> SqlReplace::sendChunk()
{
    // One chunk on the worker at a time: the caller waits for the one before, so at most two
    // chunks of rows are held.
    if (m_inFlight) {
        const Completer<void> previous = *m_inFlight;
        try {
            co_await previous;
            m_inFlight.reset();
        } catch (const std::exception& e) {
            m_inFlight.reset();
            LoggerService::log(QStringLiteral("replace of %1: the new rows could not be written, the old rows stay: %2")
                                   .arg(m_tables.join(','), QString::fromUtf8(e.what())));
            co_return false;
        }
    }
    if (!isActive())
        co_return false;
    auto parts = std::make_shared<std::vector<Part>>(std::move(m_parts));
    m_parts.clear();
    m_queuedRows = 0;
    Completer<void> done;
    m_inFlight = done;
    spawn(writeChunk(std::move(parts), m_progress, done), "replace chunk");
    co_return true;
}

QCoro::Task<bool> SqlReplace::commit()
{
    if (!isActive()) {
        LoggerService::log(QStringLiteral("replace of %1 committed without begin").arg(m_tables.join(',')));
        co_return false;
    }
    const QStringList tables = m_tables;
    // The chunk still being written runs before the swap (the worker runs its jobs in order);
    // whether it failed the swap sees in progress.
    m_inFlight.reset();
    auto parts = std::make_shared<std::vector<Part>>(std::move(m_parts));
    m_parts.clear();
    m_queuedRows = 0;
    auto progress = m_progress;
    try {
        // On the worker: building the indexes of 100,000 rows takes a while.
        std::function<void(SqlConnection&)> job = [tables, parts, progress](SqlConnection& c) {
            if (progress->failed)
                throw SqlError(QStringLiteral("a part of the new rows was not written: %1").arg(QString::fromStdString(progress->error)));
            c.transaction([&] {
                writeParts(c, *parts);
                for (const QString& t : tables) {
                    const TableDef* def = CreateTableSql::table(t);
                    // The old rows step aside (renaming is quick; dropping 100,000 rows is not).
                    c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(SqlNames::quote(retiredName(t))));
                    if (c.hasTable(t))
                        c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(SqlNames::quote(t), SqlNames::quote(retiredName(t))));
                    c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(SqlNames::quote(stagingPrefix() + t), SqlNames::quote(t)));
                    for (const QString& s : def->indexStatements())
                        c.exec(s);
                }
            });
        };
        auto task = SqlDatabase::current().inWorker<void>(std::move(job));
        co_await task;
        parts->clear();
        m_done = true;
        spawn(dropRetired(tables), "drop of the replaced rows");
        co_return true;
    } catch (const std::exception& e) {
        parts->clear();
        LoggerService::log(QStringLiteral("replace of %1 failed, the old rows stay: %2").arg(tables.join(','), QString::fromUtf8(e.what())));
    }
    abort();
    co_return false;
}

void SqlReplace::abort()
{
    if (!m_begun)
        return;
    m_done = true;
    m_parts.clear();
    m_queuedRows = 0;
    m_progress->failed = true; // a chunk not yet run writes nothing
    if (m_inFlight) {
        // The chunk being written must be done before its table goes (a short wait).
        m_inFlight.reset();
        SqlDatabase::current().waitIdle();
    }
    try {
        SqlConnection& c = SqlDatabase::current().connection();
        for (const QString& t : m_tables)
            c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(SqlNames::quote(stagingPrefix() + t)));
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("replace of %1: staging copies not dropped: %2").arg(m_tables.join(','), QString::fromUtf8(e.what())));
    }
}
