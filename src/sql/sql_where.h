#pragma once
// Conditions and orders of the generic table operations. Every value is a bound parameter and
// every column is checked against the table's declaration and quoted, so no caller text can
// change what a statement does. LIKE patterns escape their wildcards: a "%" typed by the cashier
// matches a "%".
#include "common/json.h"
#include <QString>
#include <memory>
#include <vector>

struct TableDef;

struct SqlOrder {
    QString column;
    bool desc = false;
};
using SqlOrderBy = std::vector<SqlOrder>;

class SqlWhere {
public:
    SqlWhere& eq(const QString& column, Json value) { return add(column, QStringLiteral("="), {std::move(value)}); }
    SqlWhere& ne(const QString& column, Json value) { return add(column, QStringLiteral("<>"), {std::move(value)}); }
    // Differs from value, a NULL column included (ne drops the row with a NULL).
    SqlWhere& isNot(const QString& column, Json value) { return add(column, QStringLiteral(" IS NOT "), {std::move(value)}); }
    SqlWhere& lt(const QString& column, Json value) { return add(column, QStringLiteral("<"), {std::move(value)}); }
    SqlWhere& le(const QString& column, Json value) { return add(column, QStringLiteral("<="), {std::move(value)}); }
    SqlWhere& gt(const QString& column, Json value) { return add(column, QStringLiteral(">"), {std::move(value)}); }
    SqlWhere& ge(const QString& column, Json value) { return add(column, QStringLiteral(">="), {std::move(value)}); }
    SqlWhere& in(const QString& column, std::vector<Json> values) { return add(column, QStringLiteral("IN"), std::move(values)); }
    SqlWhere& isNull(const QString& column) { return add(column, QStringLiteral("IS NULL"), {}); }
    SqlWhere& notNull(const QString& column) { return add(column, QStringLiteral("IS NOT NULL"), {}); }
    // The column's value is one of the values of column `selected` in the rows of `table` that
    // match `where` (a subquery: the list is never read into memory), or with notIn none of them.
    SqlWhere& inSelect(const QString& column, const QString& table, const QString& selected, SqlWhere where);
    SqlWhere& notInSelect(const QString& column, const QString& table, const QString& selected, SqlWhere where);
    // Text anywhere in the column / at its start (wildcards in text match themselves).
    SqlWhere& contains(const QString& column, const QString& text);
    SqlWhere& startsWith(const QString& column, const QString& text);

    bool empty() const { return m_terms.empty(); }
    // " WHERE a=? AND ..." (empty without terms), appending the values to args. Columns are
    // checked against def; alias prefixes each column ("g." for a join).
    QString sql(const TableDef& def, std::vector<Json>& args, const QString& alias = QString()) const;

    // The LIKE form of text with its wildcards escaped (escape character backslash).
    static QString escapeLike(const QString& text);

private:
    SqlWhere& add(const QString& column, const QString& op, std::vector<Json> values)
    {
        m_terms.push_back({column, op, std::move(values)});
        return *this;
    }
    struct Select {
        QString table;
        QString column;
        std::shared_ptr<const SqlWhere> where;
    };
    struct Term {
        QString column;
        QString op;
        std::vector<Json> values;
        std::shared_ptr<const Select> select = nullptr;
    };
    std::vector<Term> m_terms;
};

// " ORDER BY ..." (empty without entries), columns checked against def.
QString sqlOrderBy(const TableDef& def, const SqlOrderBy& order, const QString& alias = QString());
