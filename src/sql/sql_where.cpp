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

QString SqlWhere::sql(const TableDef& def, std::vector<Json>& args, const QString& alias) const
{
    if (m_terms.empty())
        return QString();
    QStringList parts;
    for (const Term& t : m_terms) {
        const QString c = column(def, t.column, alias);
        if (t.op == QLatin1String("IN")) {
            if (t.values.empty()) {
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
