/*
 * Turns recorded conditions and sort orders into WHERE and ORDER BY text. The builder methods only
 * append terms; sql() later walks them in insertion order, writes one fragment per term and joins
 * them with AND. Values go to args in the order their question marks appear, and a subquery
 * continues on the same args, so positions stay aligned. An undeclared column or unknown subquery
 * table therefore throws when the text is built, not when the term is added.
 */
#include "sql/sql_where.h"
#include "sql/create_table_sql.h"
#include "sql/sql_error.h"
#include "sql/sql_names.h"
#include <QStringList>

namespace {
QString column(const TableDef& def, const QString& name, const QString& alias)
{
    if (!def.hasColumn(name))
        throw SqlError(QStringLiteral("table %1 has no column %2").arg(def.name, name));
    return alias + SqlNames::quote(name);
}
} // namespace

QString SqlWhere::escapeLike(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return t;
}

SqlWhere& SqlWhere::contains(const QString& c, const QString& text)
{
    return add(c, QStringLiteral("LIKE"), {toStd(QLatin1Char('%') + escapeLike(text) + QLatin1Char('%'))});
}

SqlWhere& SqlWhere::startsWith(const QString& c, const QString& text)
{
    return add(c, QStringLiteral("LIKE"), {toStd(escapeLike(text) + QLatin1Char('%'))});
}

SqlWhere& SqlWhere::inSelect(const QString& c, const QString& table, const QString& selected, SqlWhere where)
{
    // The term has no values, so sql() must test select before op, or this would be taken for an
    // IN with an empty list.
    add(c, QStringLiteral("IN"), {});
    m_terms.back().select = std::make_shared<const Select>(Select{table, selected, std::make_shared<const SqlWhere>(std::move(where))});
    return *this;
}

SqlWhere& SqlWhere::notInSelect(const QString& c, const QString& table, const QString& selected, SqlWhere where)
{
    inSelect(c, table, selected, std::move(where));
    // Relies on inSelect having just appended its term at the back.
    m_terms.back().op = QStringLiteral("NOT IN");
    return *this;
}

QString SqlWhere::sql(const TableDef& def, std::vector<Json>& args, const QString& alias) const
{
    if (m_terms.empty())
        return QString();
    QStringList parts;
    for (const Term& t : m_terms) {
        const QString c = column(def, t.column, alias);
        if (t.select) {
            const TableDef* other = CreateTableSql::table(t.select->table);
            if (!other)
                throw SqlError(QStringLiteral("no table %1 to select from").arg(t.select->table));
            // The inner condition gets the other table's declaration and no alias; without terms
            // it adds nothing, and the subquery reads every row.
            parts << c + QLatin1Char(' ') + t.op + QStringLiteral(" (SELECT ") + column(*other, t.select->column, QString()) +
                         QStringLiteral(" FROM ") + SqlNames::quote(other->name) + t.select->where->sql(*other, args) + QLatin1Char(')');
        } else if (t.op == QLatin1String("IN")) {
            if (t.values.empty()) {
                // An empty list can match no row, so a constant false stands in and makes the
                // whole AND chain false; no value is bound.
                parts << QStringLiteral("0");
                continue;
            }
            QStringList marks;
            for (const Json& v : t.values) {
                marks << QStringLiteral("?");
                args.push_back(v);
            }
            parts << c + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        } else if (t.op == QLatin1String("LIKE")) {
            parts << c + QStringLiteral(" LIKE ? ESCAPE '\\'");
            args.push_back(t.values.front());
        } else if (t.values.empty()) {
            parts << c + QLatin1Char(' ') + t.op;
        } else {
            // The operator brings its own spaces where it needs them: "=" gives a=?, " IS NOT "
            // gives a IS NOT ?.
            parts << c + t.op + QLatin1Char('?');
            args.push_back(t.values.front());
        }
    }
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QString sqlOrderBy(const TableDef& def, const SqlOrderBy& order, const QString& alias)
{
    if (order.empty())
        return QString();
    QStringList parts;
    for (const SqlOrder& o : order)
        parts << column(def, o.column, alias) + (o.desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}
