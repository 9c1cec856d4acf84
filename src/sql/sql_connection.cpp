/*
 * Wraps one SQLite handle: the constructor opens and configures it, query and execute go through a
 * cache of prepared statements keyed by their text, and exec runs plain text past that cache.
 * transaction and readTransaction share within, which joins a transaction already open instead of
 * nesting. Failures to open, exec or copy surface as SqlError.
 */
#include "sql/sql_connection.h"
#include "sql/sql_error.h"
#include "sql/sql_names.h"
#include <sqlite3.h>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kBusyTimeoutMs = 5000;
constexpr size_t kCacheLimit = 64;
} // namespace

SqlConnection::SqlConnection(const QString& path) : m_path(path)
{
    const QByteArray p = path.toUtf8();
    // No locking inside the engine: a connection is used only by the thread that opened it (the
    // user-interface thread or the database worker), and the per-call locks cost a download dearly.
    const int rc = sqlite3_open_v2(p.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        // SQLite usually hands out a handle even when opening fails, and the destructor does not
        // run for a constructor that throws, so it is closed here. The message is copied first
        // because it belongs to the handle.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqlError(QStringLiteral("cannot open %1: %2").arg(path, msg), rc);
    }
    // The sales are this user's alone: the file, and so its WAL and shared-memory files, which
    // the engine makes with the file's own mode.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QByteArray f = p + suffix;
        // 077 picks the group and other bits: mode 0644 gives 044, so the file is cut to 0600. A
        // side file that does not exist fails stat and is skipped.
        struct stat st {};
        if (::stat(f.constData(), &st) == 0 && (st.st_mode & 077))
            ::chmod(f.constData(), st.st_mode & 0700);
    }
    // Error codes then carry detail above the low byte, which is why SqlError masks with 0xff: 517
    // (busy snapshot) still reads as 5, busy.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    try {
        exec(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;"));
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

SqlConnection::~SqlConnection()
{
    // Statements go before the handle: members are destroyed only after this body, and
    // sqlite3_close_v2 puts off the real close while statements remain.
    m_cache.clear();
    sqlite3_close_v2(m_db);
}

void SqlConnection::exec(const QString& sql)
{
    char* err = nullptr;
    const QByteArray u = sql.toUtf8();
    // Stops at the first statement that fails; those before it stay applied unless a transaction
    // encloses the call.
    if (sqlite3_exec(m_db, u.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        throw SqlError(QStringLiteral("%1 [%2]").arg(msg, sql.left(300)), sqlite3_extended_errcode(m_db));
    }
}

SqlStatement& SqlConnection::statement(const QString& sql)
{
    const std::string key = sql.toStdString();
    auto it = m_cache.find(key);
    if (it != m_cache.end())
        return *it->second;
    // The 65th distinct text drops all 64 kept statements, so a reference returned earlier holds
    // only until a new text is asked for.
    if (m_cache.size() >= kCacheLimit)
        m_cache.clear();
    auto st = std::make_unique<SqlStatement>(m_db, sql);
    return *m_cache.emplace(key, std::move(st)).first->second;
}

std::vector<Json> SqlConnection::query(const QString& sql, const std::vector<Json>& args)
{
    // Values belong in args: the text is the cache key, so values spliced into it would take a new
    // slot each time.
    SqlStatement& st = statement(sql);
    st.bindAll(args);
    return st.rows();
}

int SqlConnection::execute(const QString& sql, const std::vector<Json>& args)
{
    SqlStatement& st = statement(sql);
    st.bindAll(args);
    return st.run();
}

qint64 SqlConnection::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }

// SQLite turns autocommit off from BEGIN until COMMIT or ROLLBACK, so 0 means a transaction is
// open.
bool SqlConnection::inTransaction() const { return sqlite3_get_autocommit(m_db) == 0; }

// Takes the write lock at the start, so f cannot read first and then fail to become the writer.
void SqlConnection::transaction(const std::function<void()>& f) { within("BEGIN IMMEDIATE", f); }

void SqlConnection::readTransaction(const std::function<void()>& f) { within("BEGIN", f); }

void SqlConnection::within(const char* begin, const std::function<void()>& f)
{
    // A joined call neither commits nor rolls back. If the outer f catches an error from the inner
    // one, the inner writes made so far are committed with the rest.
    if (inTransaction()) {
        f();
        return;
    }
    exec(QString::fromLatin1(begin));
    try {
        f();
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // SQLite ends the transaction itself on some errors, such as a full disk, and a ROLLBACK
        // would then fail. Its result is ignored so that the first error is the one rethrown.
        if (inTransaction())
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

int SqlConnection::userVersion()
{
    const auto r = query(QStringLiteral("PRAGMA user_version"));
    if (r.empty() || r.front().empty())
        return 0;
    const Json& v = r.front().begin().value();
    return v.is_number_integer() ? v.get<int>() : 0;
}

void SqlConnection::setUserVersion(int v) { exec(QStringLiteral("PRAGMA user_version = %1").arg(v)); }

QStringList SqlConnection::tableNames()
{
    QStringList out;
    for (const Json& r : query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"))) {
        const QString n = toQ(r.value("name", std::string()));
        // Matches anywhere in the name, not just at its start, so a table of our own must not
        // contain "sqlite".
        if (!n.contains(QLatin1String("sqlite")))
            out << n;
    }
    return out;
}

bool SqlConnection::hasTable(const QString& name)
{
    return !query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?"), {toStd(name)}).empty();
}

QStringList SqlConnection::tableColumns(const QString& name)
{
    QStringList out;
    for (const Json& r : query(QStringLiteral("PRAGMA table_info(%1)").arg(SqlNames::quote(name))))
        out << toQ(r.value("name", std::string()));
    return out;
}

// Create and destroy it outside a transaction: SQLite refuses to change this setting inside one.
SqlConnection::RelaxedSync::RelaxedSync(SqlConnection& c) : m_c(c) { m_c.exec(QStringLiteral("PRAGMA synchronous=NORMAL")); }

SqlConnection::RelaxedSync::~RelaxedSync()
{
    try {
        // Sets FULL rather than the earlier value, so of two overlapping guards the first to end
        // restores full syncing for both.
        m_c.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (...) {
    }
}

void SqlConnection::backupTo(const QString& file)
{
    // The old copy must go first, since O_EXCL refuses an existing path. Creating the file anew is
    // also what makes mode 0600 take effect.
    QFile::remove(file);
    const QByteArray p = file.toUtf8();
    // Made for this user alone before the engine writes into it.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw SqlError(QStringLiteral("cannot create the copy %1").arg(file));
    ::close(fd);
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(p.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        // The engine's online backup reads one snapshot of the source, never a half-written file.
        if (sqlite3_backup* b = sqlite3_backup_init(dest, "main", m_db, "main")) {
            // -1 copies every page in one step. Success is SQLITE_DONE, not SQLITE_OK, and then
            // the result of finish decides; otherwise the step's own error is kept. finish is
            // called either way to release the backup.
            rc = sqlite3_backup_step(b, -1);
            const int finish = sqlite3_backup_finish(b);
            rc = rc == SQLITE_DONE ? finish : rc;
        } else {
            rc = sqlite3_errcode(dest);
        }
    }
    // Read before the close, which frees the handle and its message.
    const QString msg = dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QStringLiteral("out of memory");
    sqlite3_close(dest);
    if (rc != SQLITE_OK) {
        QFile::remove(file);
        throw SqlError(QStringLiteral("copy of the database to %1 failed: %2").arg(file, msg), rc);
    }
}
