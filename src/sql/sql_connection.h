#pragma once
// One open connection to the database file, used only by the thread that opened it. The till
// keeps one on the user-interface thread and one on the database worker; both run in WAL mode,
// so readers never wait for the writer, and with full syncing, so a committed sale survives a
// power cut.
#include "common/json.h"
#include "sql/sql_statement.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;

class SqlConnection {
public:
    // Opens (creating when missing) the file read-write; throws SqlError.
    explicit SqlConnection(const QString& path);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    const QString& path() const { return m_path; }

    // Statements without values (may be several, separated by ";").
    void exec(const QString& sql);
    std::vector<Json> query(const QString& sql, const std::vector<Json>& args = {});
    // Runs one statement; returns the rows changed.
    int execute(const QString& sql, const std::vector<Json>& args = {});
    qint64 lastInsertRowId() const;

    // Runs f in one transaction (BEGIN IMMEDIATE ... COMMIT); any error rolls it back and is
    // rethrown. Nested calls join the outer transaction.
    void transaction(const std::function<void()>& f);
    // Runs the reads of f in one read transaction (BEGIN ... COMMIT, no write lock taken), so
    // they all see the same committed rows. Nested calls join the outer transaction.
    void readTransaction(const std::function<void()>& f);
    bool inTransaction() const;

    int userVersion();
    void setUserVersion(int v);
    // Names of the tables in the file (the engine's own objects left out).
    QStringList tableNames();
    bool hasTable(const QString& name);
    QStringList tableColumns(const QString& name);

    // Commits without waiting for the disk while it lives (rows of a staging copy, which count
    // only once their replace commits); WAL keeps the file consistent either way.
    class RelaxedSync {
    public:
        explicit RelaxedSync(SqlConnection& c);
        ~RelaxedSync();

    private:
        SqlConnection& m_c;
    };

    // Writes a consistent copy of the whole database (what is committed, the WAL's part too) to
    // file, which only this user may read; an existing file is replaced. Throws SqlError.
    void backupTo(const QString& file);

    // A prepared statement kept for reuse (batches run one statement many times).
    SqlStatement& statement(const QString& sql);

private:
    // f inside a transaction opened by the statement begin (joined when one is open).
    void within(const char* begin, const std::function<void()>& f);

    sqlite3* m_db = nullptr;
    QString m_path;
    std::unordered_map<std::string, std::unique_ptr<SqlStatement>> m_cache;
};
