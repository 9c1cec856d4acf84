#pragma once
// The base of every table service. A table service is a cheap object that names its table and
// the columns that hold JSON text; every object shares the one connection of SqlDatabase. Its
// operations never throw: each catches its own error, writes it to the error log and completes
// with its empty result (false, 0, nothing, an empty list).
#include "common/json.h"
#include "sql/sql_error.h"
#include "sql/sql_table.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class SqlConnection;
class SqlReplace;

// A page of a paged query: {"totalPages", "list"}.
template <class R> struct SqlPageResult {
    int totalPages = 1;
    std::vector<R> list;
};

class SqlService {
public:
    SqlService() = default;
    explicit SqlService(const QString& table, std::vector<JsonColumn> json = {}) : m_table(table, std::move(json)) {}
    virtual ~SqlService() = default;

    const QString& tableName() const { return m_table.name(); }

    // The shared connection, opened when closed; null (the failure logged) when the file
    // cannot be opened.
    static SqlConnection* getDb();

    // Whole-database operations. None throws: a failure is logged.
    // DROP TABLE `name`;
    static QCoro::Task<void> deleteTable(QString name);
    // ALTER TABLE `from` RENAME TO `to`;
    static QCoro::Task<void> tableRename(QString from, QString to);
    // Deletes every row; the number deleted (0 on failure).
    static QCoro::Task<int> clearTableData(QString name);
    // Drops a catalogue table and creates it again empty, with its look-up indexes.
    static QCoro::Task<bool> recreateTable(QString name);
    // Drops every catalogue table (catalogue order) and the holding copies of the upgrade.
    static QCoro::Task<void> dropAllTables();
    // Empties every catalogue table (catalogue order); the tables stay.
    static QCoro::Task<void> clearAllTables();

    // Runs a complete SELECT with bound arguments (fixed statements of the program only).
    QCoro::Task<std::vector<Json>> queryList(QString sql, std::vector<Json> args = {}) const;

protected:
    const SqlTable& table() const { return m_table; }
    // The shared connection (inside a job of the database worker, the worker's); throws
    // SqlError when it cannot be opened.
    static SqlConnection& db();

    void logError(const char* operation, const std::exception& e) const;
    void logError(const char* operation) const;

    // Runs f, catching every error: logged with the table and the operation, then failValue.
    template <class T, class F> T guard(const char* operation, T failValue, F&& f) const
    {
        try {
            return f();
        } catch (const std::exception& e) {
            logError(operation, e);
        } catch (...) {
            logError(operation);
        }
        return failValue;
    }

    // Rows to records with the reader R::fromJson after decoding the JSON columns. A list read
    // leaves out a row that cannot be read, with one log line naming the table and the row's id,
    // and keeps the others; with throwing set (a read inside a transaction, whose figures must
    // not come from part of a list) the error reaches the caller instead.
    template <class R, class D> std::vector<R> readAll(const std::vector<Json>& rows, D decode, bool throwing,
                                                       const char* operation = "read") const
    {
        std::vector<R> out;
        out.reserve(rows.size());
        for (const Json& row : rows) {
            if (throwing) {
                out.push_back(decode(row));
                continue;
            }
            try {
                out.push_back(decode(row));
            } catch (const std::exception& e) {
                logUnreadable(tableName(), operation, row, e);
            }
        }
        return out;
    }
    // The one line of a row left out: its table, the operation, its id and why.
    static void logUnreadable(const QString& table, const char* operation, const Json& row, const std::exception& e);

    // Rows in one transaction: a short list on the shared connection at once, a long one on
    // the database worker (made into rows there too). Into a staging copy when replace is given.
    // True when every row was written; false (logged) when none was.
    template <class R, class ToRow>
    QCoro::Task<bool> writeBatch(std::vector<R> records, ToRow toRow, SqlConflict rule, SqlReplace* replace,
                                 const char* operation) const;

    // Runs job (which opens its own transaction) on the shared connection when it writes few
    // rows, on the database worker when it writes many. True when it ran through.
    QCoro::Task<bool> runWrite(size_t rows, std::function<void(SqlConnection&)> job, const char* operation) const;
    QString stagingOr(SqlReplace* replace, const QString& table) const;

    static constexpr size_t kWorkerBatch = 500;

private:
    QString targetOf(SqlReplace* replace) const;

    SqlTable m_table;
};

// Implementation of the template (needs SqlConnection).
#include "sql/sql_connection.h"
#include "sql/sql_database.h"

template <class R, class ToRow>
QCoro::Task<bool> SqlService::writeBatch(std::vector<R> records, ToRow toRow, SqlConflict rule, SqlReplace* replace,
                                         const char* operation) const
{
    const QString into = targetOf(replace);
    if (replace && into.isEmpty()) {
        logError(operation, SqlError(QStringLiteral("the replace of %1 has not begun").arg(tableName())));
        co_return false;
    }
    const size_t n = records.size();
    auto shared = std::make_shared<std::vector<R>>(std::move(records));
    const SqlTable t = m_table;
    // Named, not a temporary inside co_await: the compiler mis-destroys those.
    std::function<void(SqlConnection&)> job = [shared, toRow, t, rule, into](SqlConnection& c) {
        std::vector<Json> rows;
        rows.reserve(shared->size());
        for (const R& r : *shared)
            rows.push_back(toRow(r));
        std::optional<SqlConnection::RelaxedSync> relaxed;
        if (!into.isEmpty())
            relaxed.emplace(c);
        t.insertAll(c, rows, rule, into);
    };
    auto task = runWrite(n, std::move(job), operation);
    const bool ok = co_await task;
    co_return ok;
}
