#pragma once
// One prepared statement: values are bound from Json (null, booleans as 1/0, integers, reals,
// text, bytes); a list or a map cannot be bound and fails the statement. Rows come back as Json
// objects keyed by column name.
#include "common/json.h"
#include <QString>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SqlStatement {
public:
    SqlStatement(sqlite3* db, const QString& sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Binds args to the placeholders in order (after a reset).
    void bindAll(const std::vector<Json>& args);
    // How a text or bytes value is handed over: copied, or borrowed when the value stays alive
    // and unchanged until the statement has run and is bound again or cleared.
    enum class Text { copied, borrowed };
    void bind(int index, const Json& value, Text text = Text::copied); // 1-based
    // Plain values without a Json (a row bound straight from a record).
    void bindNull(int index);
    void bindInt(int index, qint64 value);
    void bindReal(int index, double value);
    void bindUtf8(int index, const std::string& text, Text keep);
    void clearBindings();
    // Runs to completion; returns the rows changed.
    int run();
    // Runs and collects every row.
    std::vector<Json> rows();
    void reset();

private:
    [[noreturn]] void fail(const char* what) const;
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};
