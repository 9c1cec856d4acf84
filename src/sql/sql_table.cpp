/*
 * Turns JSON rows, conditions and column lists into SQL for one catalogue table and runs it on the
 * connection it is given. Values travel as placeholders, with their list filled in the order of
 * the SQL text, while column names are checked against the table's declaration and quoted.
 * encode() and decode() translate the JSON columns, but the insert, update and select operations
 * do not call them: the caller encodes before writing and decodes after reading. insert(),
 * upsert() and insertAll() share insertSql() for their text.
 */
#include "sql/sql_table.h"
#include "common/json_parse.h"
#include "sql/sql_connection.h"
#include "sql/sql_error.h"
#include "sql/sql_names.h"

namespace {
const char* conflictWord(SqlConflict r)
{
    switch (r) {
    case SqlConflict::replace:
        return "INSERT OR REPLACE";
    case SqlConflict::ignore:
        return "INSERT OR IGNORE";
    case SqlConflict::fail:
        return "INSERT OR FAIL";
    case SqlConflict::none:
        break;
    }
    return "INSERT";
}

// The choice shows when several rows change: OR FAIL keeps the rows changed before the conflict,
// OR IGNORE skips the conflicting row, OR REPLACE deletes the row it collides with, and plain
// UPDATE undoes the whole statement.
const char* updateWord(SqlConflict r)
{
    switch (r) {
    case SqlConflict::replace:
        return "UPDATE OR REPLACE";
    case SqlConflict::ignore:
        return "UPDATE OR IGNORE";
    case SqlConflict::fail:
        return "UPDATE OR FAIL";
    case SqlConflict::none:
        break;
    }
    return "UPDATE";
}

// The compact JSON text of a nested value, as jsonText() makes it.
std::string textOf(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Judges by the first character that is not JSON white space: "  [1" gives true, "12" and "" give
// false. decode() uses it as a cheap test before the real parse.
bool looksLikeJson(const std::string& s)
{
    for (char ch : s) {
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r')
            continue;
        return ch == '[' || ch == '{';
    }
    return false;
}
} // namespace

SqlTable::SqlTable(const QString& name, std::vector<JsonColumn> json)
    : m_name(name), m_def(CreateTableSql::table(name)), m_json(std::move(json))
{
    Q_ASSERT_X(m_def, "SqlTable", "not a table of the catalogue");
}

QString SqlTable::quoted() const { return SqlNames::quote(m_name); }

// Column names cannot be bound as placeholders, so a row's key gets into the SQL text only after
// this check.
void SqlTable::checkColumn(const std::string& key) const
{
    if (!m_def->hasColumn(toQ(key)))
        throw SqlError(QStringLiteral("table %1 has no column %2").arg(m_name, toQ(key)));
}

// Worked cases: a null becomes the text null under always but gives no text under whenSet; abc
// under whenSet becomes "abc" with the quotes stored; under whenNested a list of 1 and 2 becomes
// [1,2] and a 5 gives no text.
std::optional<std::string> SqlTable::jsonTextFor(JsonRule rule, const Json& v)
{
    switch (rule) {
    case JsonRule::always:
        return textOf(v);
    case JsonRule::whenSet:
        if (!v.is_null())
            return textOf(v);
        break;
    case JsonRule::whenNested:
        if (v.is_array() || v.is_object())
            return textOf(v);
        break;
    }
    return std::nullopt;
}

const JsonRule* SqlTable::jsonRuleOf(std::string_view column) const
{
    for (const JsonColumn& jc : m_json)
        if (column == jc.name)
            return &jc.rule;
    return nullptr;
}

Json SqlTable::encode(Json map) const
{
    if (!map.is_object())
        throw SqlError(QStringLiteral("a row of %1 must be a map").arg(m_name));
    for (const JsonColumn& jc : m_json) {
        auto it = map.find(jc.name);
        // An absent key stays absent, even under always, so a partial row meant for an update does
        // not gain columns.
        if (it == map.end())
            continue;
        if (auto text = jsonTextFor(jc.rule, *it))
            *it = std::move(*text);
    }
    return map;
}

Json SqlTable::decode(Json row) const
{
    for (const JsonColumn& jc : m_json) {
        auto it = row.find(jc.name);
        if (it == row.end() || !it->is_string())
            continue;
        const std::string& text = it->get_ref<const std::string&>();
        if (jc.rule == JsonRule::whenNested && !looksLikeJson(text))
            continue;
        auto parsed = parseJsonChecked(std::string_view(text));
        if (!parsed.value) {
            // Under whenNested a plain text may start with a bracket, such as "[new] tea", and is
            // kept when it does not parse. Under the other two rules encode() stores strings only
            // as JSON text, so a failed parse is an error there.
            if (jc.rule == JsonRule::whenNested && !parsed.tooDeep)
                continue; // a plain text that only looked like JSON
            throw SqlError(QStringLiteral("column %1 of %2 holds no usable JSON text (%3)")
                               .arg(QLatin1String(jc.name), m_name, QString::fromStdString(parsed.error)));
        }
        *it = std::move(*parsed.value);
    }
    return row;
}

QString SqlTable::insertSql(const Json& row, SqlConflict rule, const QString& into, std::vector<Json>& args) const
{
    if (!row.is_object() || row.empty())
        throw SqlError(QStringLiteral("an empty row for %1").arg(m_name));
    QString cols, marks;
    for (auto it = row.begin(); it != row.end(); ++it) {
        checkColumn(it.key());
        if (!cols.isEmpty()) {
            cols += QLatin1Char(',');
            marks += QLatin1Char(',');
        }
        cols += SqlNames::quote(toQ(it.key()));
        marks += QLatin1Char('?');
        // Pushed in the same pass that writes the question mark, so the nth value belongs to the
        // nth placeholder. args is added to, not cleared, which is why insertAll() empties it
        // first.
        args.push_back(it.value());
    }
    return QStringLiteral("%1 INTO %2 (%3) VALUES (%4)")
        .arg(QLatin1String(conflictWord(rule)), SqlNames::quote(into.isEmpty() ? m_name : into), cols, marks);
}

// Gives the same sentence as insertSql() but no values: whoever binds them must follow the order
// of columns.
QString SqlTable::insertSqlFor(const std::vector<std::string_view>& columns, SqlConflict rule, const QString& into) const
{
    if (columns.empty())
        throw SqlError(QStringLiteral("an empty row for %1").arg(m_name));
    QString cols, marks;
    for (std::string_view key : columns) {
        checkColumn(std::string(key));
        if (!cols.isEmpty()) {
            cols += QLatin1Char(',');
            marks += QLatin1Char(',');
        }
        cols += SqlNames::quote(QString::fromUtf8(key.data(), qsizetype(key.size())));
        marks += QLatin1Char('?');
    }
    return QStringLiteral("%1 INTO %2 (%3) VALUES (%4)")
        .arg(QLatin1String(conflictWord(rule)), SqlNames::quote(into.isEmpty() ? m_name : into), cols, marks);
}

qint64 SqlTable::insert(SqlConnection& c, const Json& row, SqlConflict rule, const QString& into) const
{
    std::vector<Json> args;
    const QString sql = insertSql(row, rule, into, args);
    // When OR IGNORE skips the row, SQLite's last row id is still that of an earlier insert, so 0
    // is returned in its place.
    return c.execute(sql, args) > 0 ? c.lastInsertRowId() : 0;
}

bool SqlTable::upsert(SqlConnection& c, const Json& row, const std::vector<SqlUpsertSet>& keep) const
{
    std::vector<Json> args;
    QString sql = insertSql(row, SqlConflict::none, QString(), args);
    QString sets;
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (it.key() == "id")
            continue;
        const QString col = toQ(it.key());
        QString expr = QStringLiteral("excluded.") + SqlNames::quote(col);
        // The last entry for a column wins. Its expr goes into the SQL as written, so it must be
        // an SQL expression and not a value; an entry for a column that the row lacks has no
        // effect.
        for (const SqlUpsertSet& k : keep)
            if (k.column == col)
                expr = k.expr;
        if (!sets.isEmpty())
            sets += QLatin1Char(',');
        sets += SqlNames::quote(col) + QLatin1Char('=') + expr;
    }
    // A row of id and name updates name alone, and columns not in the row keep their stored
    // values. A row with only an id has nothing to set, so an existing one is left as it is. A
    // clash on another unique column is still an error.
    sql += sets.isEmpty() ? QStringLiteral(" ON CONFLICT(\"id\") DO NOTHING")
                          : QStringLiteral(" ON CONFLICT(\"id\") DO UPDATE SET ") + sets;
    return c.execute(sql, args) > 0;
}

int SqlTable::update(SqlConnection& c, const Json& values, const SqlWhere& where, SqlConflict rule) const
{
    if (!values.is_object() || values.empty())
        throw SqlError(QStringLiteral("an update of %1 without values").arg(m_name));
    std::vector<Json> args;
    QString sets;
    for (auto it = values.begin(); it != values.end(); ++it) {
        checkColumn(it.key());
        if (!sets.isEmpty())
            sets += QLatin1Char(',');
        sets += SqlNames::quote(toQ(it.key())) + QStringLiteral("=?");
        args.push_back(it.value());
    }
    // The SET placeholders come first in the text, so their values must be in args before
    // where.sql() adds its own.
    const QString sql = QStringLiteral("%1 %2 SET %3").arg(QLatin1String(updateWord(rule)), quoted(), sets) + where.sql(*m_def, args);
    return c.execute(sql, args);
}

int SqlTable::remove(SqlConnection& c, const SqlWhere& where) const
{
    std::vector<Json> args;
    const QString sql = QStringLiteral("DELETE FROM %1").arg(quoted()) + where.sql(*m_def, args);
    return c.execute(sql, args);
}

std::vector<Json> SqlTable::select(SqlConnection& c, const SqlWhere& where, const SqlOrderBy& order, int limit, int offset,
                                   const QStringList& columns) const
{
    QString cols = QStringLiteral("*");
    if (!columns.isEmpty()) {
        cols.clear();
        for (const QString& col : columns) {
            checkColumn(toStd(col));
            if (!cols.isEmpty())
                cols += QLatin1Char(',');
            cols += SqlNames::quote(col);
        }
    }
    std::vector<Json> args;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols, quoted()) + where.sql(*m_def, args) + sqlOrderBy(*m_def, order);
    // A negative limit means no limit, and the offset is then ignored too. Limit 20 with offset 40
    // gives rows 41 to 60.
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(qMax(0, offset));
    return c.query(sql, args);
}

int SqlTable::count(SqlConnection& c, const SqlWhere& where) const
{
    std::vector<Json> args;
    const auto rows = c.query(QStringLiteral("SELECT COUNT(*) as totalCount FROM %1").arg(quoted()) + where.sql(*m_def, args), args);
    return rows.empty() ? 0 : rows.front().value("totalCount", 0);
}

void SqlTable::insertAll(SqlConnection& c, const std::vector<Json>& rows, SqlConflict rule, const QString& into) const
{
    c.transaction([&] {
        // Rows of one record type share their keys: one statement, checked once, bound per row.
        std::vector<std::string> keys;
        SqlStatement* st = nullptr;
        std::vector<Json> args;
        for (const Json& row : rows) {
            // A statement is fetched only when the keys differ from the previous row's: shapes A,
            // A, B, A ask for one three times. A row that is not a map also goes to insertSql(),
            // whose error undoes the whole batch.
            bool same = st && row.is_object() && row.size() == keys.size();
            if (same) {
                size_t k = 0;
                for (auto it = row.begin(); it != row.end() && same; ++it, ++k)
                    same = it.key() == keys[k];
            }
            if (!same) {
                args.clear();
                const QString sql = insertSql(row, rule, into, args);
                st = &c.statement(sql);
                keys.clear();
                for (auto it = row.begin(); it != row.end(); ++it)
                    keys.push_back(it.key());
            }
            st->reset();
            // The loop below walks the row in the key order insertSql() used, so placeholder i
            // gets the i-th column's value.
            int i = 1;
            // Every value is bound again for each row, and row outlives its step: no copy.
            for (const auto& v : row)
                st->bind(i++, v, SqlStatement::Text::borrowed);
            st->run();
        }
        // The statement comes from the connection and still points into the last row's strings, so
        // it must let go of them before the caller frees rows. st is null when rows was empty.
        if (st)
            st->clearBindings();
    });
}
