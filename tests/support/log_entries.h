#pragma once
// The day's log file as its reader meets it: entries, each a time stamp's line and the entry's own
// lines (an error's call stack first, "#0 ..."; an information line marked "info: ", no stack).
#include "service/core/logger_service.h"
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace log_entries {

// Every entry of the registered logger's day file that holds `text`.
inline QStringList with(const QString& text)
{
    QStringList out;
    LoggerService* logger = LoggerService::to();
    if (!logger)
        return out;
    QFile f(logger->dayFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return out;
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
    QStringList entry;
    const auto close = [&] {
        if (!entry.isEmpty() && entry.join(u'\n').contains(text))
            out << entry.join(u'\n');
        entry.clear();
    };
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (stamp.match(line).hasMatch())
            close();
        entry << line;
    }
    close();
    return out;
}

// An information line: its one line marked "info: ", no call stack before it.
inline bool isInfo(const QString& entry)
{
    const QStringList lines = entry.split(u'\n', Qt::SkipEmptyParts);
    return lines.size() == 2 && lines[1].startsWith(QLatin1String("info: "));
}

} // namespace log_entries
