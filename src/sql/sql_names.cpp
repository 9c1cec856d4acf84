/*
 * Quotes and checks SQL identifiers as plain text, without a database.
 */
#include "sql/sql_names.h"

QString SqlNames::quote(const QString& name)
{
    QString n = name;
    // The name a"b becomes "a""b", which SQL reads back as a"b.
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool SqlNames::isPlain(const QString& name)
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    // isLetterOrNumber accepts letters of any script; the bound of 128 narrows it to ASCII, so é
    // is refused.
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return true;
}
