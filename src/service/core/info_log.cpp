/*
 * Masks a message, prints it, and appends it with a time stamp to the day file that the registered
 * logger names.
 */
#include "service/core/info_log.h"
#include "common/clock.h"
#include "service/core/logger_service.h"
#include "utils/redact.h"
#include <QDebug>
#include <QFile>

void InfoLog::write(const QString& message)
{
    const QString line = QStringLiteral("info: ") + Redact::text(message);
    qInfo().noquote() << line;
    // Without a logger there is no file path, so the line is only printed.
    auto* logger = LoggerService::to();
    if (!logger)
        return;
    QFile f(logger->dayFilePath());
    // Asked before opening, because opening for append creates the file.
    const bool fresh = !f.exists();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    if (fresh)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString stamp = Clock::current().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    f.write((stamp + QLatin1Char('\n') + line + QLatin1Char('\n')).toUtf8());
}
