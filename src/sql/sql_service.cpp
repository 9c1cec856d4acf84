/*
 * Gives table services their connection, their error logging, the whole-database operations and
 * the routing of writes by size. Work obtains its connection through db(), which picks the
 * worker's connection inside a worker job and the shared one elsewhere. Table names go into
 * statement text, so they are first checked by checkName() or looked up in the catalogue. Errors
 * met while a statement runs are caught close to it, logged with the operation's name and turned
 * into an empty result, so a caller learns of a failure only from that result and the log.
 */
#include "sql/sql_service.h"
#include "service/core/logger_service.h"
#include "sql/sql_names.h"
#include "sql/sql_replace.h"
#include "sql/sql_upgrade.h"

// Unlike db(), this takes the shared connection even inside a worker job, so code that may run in
// a job must use db().
SqlConnection* SqlService::getDb()
{
    try {
        return &SqlDatabase::current().connection();
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("DBUtil open() Error ") + QString::fromUtf8(e.what()));
    }
    return nullptr;
}

SqlConnection& SqlService::db()
{
    // Inside a job on the database worker: its own connection (the shared one is the
    // user-interface thread's).
    if (SqlConnection* c = SqlDatabase::jobConnection())
        return *c;
    return SqlDatabase::current().connection();
}

void SqlService::logError(const char* operation, const std::exception& e) const
{
    LoggerService::log(QStringLiteral("%1.%2: %3").arg(tableName(), QLatin1String(operation), QString::fromUtf8(e.what())));
}

void SqlService::logUnreadable(const QString& table, const char* operation, const Json& row, const std::exception& e)
{
    // A text id is logged bare (A1), a number as its digits (7), and a row without an id as null.
    const Json id = row.value("id", Json());
    LoggerService::log(QStringLiteral("%1.%2: row %3 cannot be read and is left out: %4")
                           .arg(table, QLatin1String(operation), toQ(id.is_string() ? id.get<std::string>() : id.dump()),
                                QString::fromUtf8(e.what())));
}

void SqlService::logError(const char* operation) const
{
    LoggerService::log(QStringLiteral("%1.%2: unknown error").arg(tableName(), QLatin1String(operation)));
}

// Empty has two meanings: no replace was given, or the replace does not currently hold this table.
// writeBatch() therefore tests replace as well, and refuses the second case instead of writing to
// the live table.
QString SqlService::targetOf(SqlReplace* replace) const { return replace ? replace->stagingName(tableName()) : QString(); }

namespace {
void logStatic(const QString& what, const std::exception& e)
{
    LoggerService::log(what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
}

// Throws rather than returning a flag, so a bad name ends in the caller's catch and is logged
// before any statement is built. An identifier cannot be bound as an argument, hence the check.
void checkName(const QString& name)
{
    if (!SqlNames::isPlain(name))
        throw SqlError(QStringLiteral("not a table name: %1").arg(name));
}
} // namespace

QCoro::Task<void> SqlService::deleteTable(QString name)
{
    try {
        checkName(name);
        // Without IF EXISTS, dropping a missing table is a logged error.
        db().exec(QStringLiteral("DROP TABLE %1;").arg(SqlNames::quote(name)));
    } catch (const std::exception& e) {
        logStatic(QStringLiteral("deleteTable ") + name, e);
    }
    co_return;
}

QCoro::Task<void> SqlService::tableRename(QString from, QString to)
{
    try {
        checkName(from);
        checkName(to);
        db().exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2;").arg(SqlNames::quote(from), SqlNames::quote(to)));
    } catch (const std::exception& e) {
        logStatic(QStringLiteral("tableRename ") + from, e);
    }
    co_return;
}

QCoro::Task<int> SqlService::clearTableData(QString name)
{
    try {
        checkName(name);
        // A result of 0 can mean an empty table as well as a failure; only the log tells them
        // apart.
        co_return db().execute(QStringLiteral("DELETE FROM %1").arg(SqlNames::quote(name)));
    } catch (const std::exception& e) {
        logStatic(QStringLiteral("clearTableData ") + name, e);
    }
    co_return 0;
}

QCoro::Task<bool> SqlService::recreateTable(QString name)
{
    try {
        const TableDef* def = CreateTableSql::table(name);
        if (!def)
            throw SqlError(QStringLiteral("not a table of the catalogue: %1").arg(name));
        SqlConnection& c = db();
        // SQLite can roll back table changes, so if creating the table or an index fails, the old
        // table and its rows remain.
        c.transaction([&] {
            c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(SqlNames::quote(name)));
            c.exec(def->createStatement());
            for (const QString& s : def->indexStatements())
                c.exec(s);
        });
        co_return true;
    } catch (const std::exception& e) {
        logStatic(QStringLiteral("recreateTable ") + name, e);
    }
    co_return false;
}

QCoro::Task<void> SqlService::dropAllTables()
{
    QStringList names;
    for (const TableDef& t : CreateTableSql::tables())
        names << t.name;
    names << SqlUpgrade::holdingTables();
    for (const TableDef& t : CreateTableSql::tables())
        names << SqlReplace::stagingPrefix() + t.name;
    try {
        SqlConnection& c = db();
        // Read once, before the first drop. The list serves both to find further staging copies
        // and to skip names that do not exist, which deleteTable() would log as errors.
        const QStringList present = c.tableNames();
        // Staging copies of any name go too (the old rows of a replace wait in one).
        for (const QString& n : present)
            if (n.startsWith(SqlReplace::stagingPrefix()) && !names.contains(n))
                names << n;
        // deleteTable() handles its own errors and each drop stands alone, so one failure does not
        // stop or undo the others.
        for (const QString& n : names)
            if (present.contains(n))
                co_await deleteTable(n);
    } catch (const std::exception& e) {
        logStatic(QStringLiteral("dropAllTables"), e);
    }
}

QCoro::Task<void> SqlService::clearAllTables()
{
    for (const TableDef& t : CreateTableSql::tables())
        co_await clearTableData(t.name);
}

QCoro::Task<std::vector<Json>> SqlService::queryList(QString sql, std::vector<Json> args) const
{
    // db() is called inside the guarded function, so a failure to open the connection also yields
    // an empty list.
    co_return guard("queryList", std::vector<Json>{}, [&] { return db().query(sql, args); });
}

QCoro::Task<bool> SqlService::runWrite(size_t rows, std::function<void(SqlConnection&)> job, const char* operation) const
{
    // 500 rows still run at once on the calling thread; 501 go to the worker.
    if (rows <= kWorkerBatch) {
        co_return guard(operation, false, [&] {
            job(db());
            return true;
        });
    }
    // The service object may be gone when the worker finishes: nothing of it is used after the wait.
    const QString what = tableName() + QLatin1Char('.') + QLatin1String(operation);
    try {
        auto task = SqlDatabase::current().inWorker<void>(std::move(job));
        co_await task;
        co_return true;
    } catch (const std::exception& e) {
        logStatic(what, e);
    }
    co_return false;
}

QString SqlService::stagingOr(SqlReplace* replace, const QString& table) const
{
    // Falls back to the live name where writeBatch() would refuse: for "goods" this gives
    // "staging_goods" while an active replace includes it, and "goods" otherwise.
    const QString staging = replace ? replace->stagingName(table) : QString();
    return staging.isEmpty() ? table : staging;
}
