#pragma once
// The columns declared NOT NULL that a row leaves out or null, joined by ", " ("" when none):
// why an INSERT OR IGNORE wrote nothing, for the log line that says so.
#include "common/json.h"
#include "sql/create_table_sql.h"
#include <QStringList>

namespace RequiredColumns {
inline QString missing(const TableDef& def, const Json& row)
{
    QStringList out;
    for (const ColumnDef& col : *def.columns)
        if (col.notNull && (!row.is_object() || !row.contains(col.name) || row[col.name].is_null()))
            out << QString::fromLatin1(col.name);
    return out.join(QStringLiteral(", "));
}
} // namespace RequiredColumns
