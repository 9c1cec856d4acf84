#pragma once
// One table as the table services see it: its declaration in the catalogue, the columns that
// hold JSON text, and the generic operations (insert, upsert, update, delete, select, count,
// batch insert) on a given connection. It is a plain value, so a batch can carry it to the
// database worker. The operations throw SqlError; the table services catch.
#include "common/json.h"
#include "sql/create_table_sql.h"
#include "sql/sql_where.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>
#include <vector>

class SqlConnection;

enum class SqlConflict { none, replace, ignore, fail };

// How a column with a nested value is kept.
enum class JsonRule {
    always,     // always JSON text: a missing value is the text "null"
    whenSet,    // JSON text when the value is set, NULL otherwise
    whenNested, // JSON text only for a list or a map; numbers and texts are stored as they are
};

struct JsonColumn {
    const char* name;
    JsonRule rule;
};

// A column's value in an upsert that keeps the stored one under a condition: column = expr,
// where expr may name the stored row by the table name and the new one as "excluded".
struct SqlUpsertSet {
    QString column;
    QString expr;
};

class SqlTable {
public:
    SqlTable() = default;
    // name must be a table of the catalogue.
    SqlTable(const QString& name, std::vector<JsonColumn> json = {});

    const QString& name() const { return m_name; }
    const TableDef& def() const { return *m_def; }
    const std::vector<JsonColumn>& jsonColumns() const { return m_json; }

    // A record's writer map to a row: the nested values of the JSON columns as JSON text.
    Json encode(Json map) const;
    // A row to a map for the record's reader: the JSON columns decoded.
    Json decode(Json row) const;

    // Each returns what the engine reports; into names a staging copy instead of the table.
    qint64 insert(SqlConnection& c, const Json& row, SqlConflict rule, const QString& into = QString()) const;
    // Inserts, or updates every given column of the row with the same id; true when written.
    bool upsert(SqlConnection& c, const Json& row, const std::vector<SqlUpsertSet>& keep = {}) const;
    int update(SqlConnection& c, const Json& values, const SqlWhere& where, SqlConflict rule = SqlConflict::none) const;
    int remove(SqlConnection& c, const SqlWhere& where) const;
    std::vector<Json> select(SqlConnection& c, const SqlWhere& where, const SqlOrderBy& order = {}, int limit = -1,
                             int offset = 0, const QStringList& columns = {}) const;
    int count(SqlConnection& c, const SqlWhere& where) const;
    // Every row in one transaction (all or none).
    void insertAll(SqlConnection& c, const std::vector<Json>& rows, SqlConflict rule, const QString& into = QString()) const;

    QString quoted() const;
    // The insert of the given columns (checked against the table) with one placeholder each.
    QString insertSqlFor(const std::vector<std::string_view>& columns, SqlConflict rule, const QString& into = QString()) const;
    // The JSON-text rule of a column, or null when it holds plain values.
    const JsonRule* jsonRuleOf(std::string_view column) const;
    // The JSON text a JSON column keeps for value v (its rule applied): the text, or null when
    // the column stores v as it is (a null under whenSet, a plain value under whenNested).
    static std::optional<std::string> jsonTextFor(JsonRule rule, const Json& v);

private:
    QString insertSql(const Json& row, SqlConflict rule, const QString& into, std::vector<Json>& args) const;
    void checkColumn(const std::string& key) const;

    QString m_name;
    const TableDef* m_def = nullptr;
    std::vector<JsonColumn> m_json;
};
