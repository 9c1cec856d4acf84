#include "platform_service/app_paths.h"
#include "platform_service/install_settings.h"
#include <QCoreApplication>
#include <QDir>

namespace {
QString subDir(const QString& name)
{
    QDir d(AppPaths::dataDir());
    if (!d.exists(name) && !d.mkpath(name))
        return QString();
    return d.filePath(name);
}
} // namespace

QString AppPaths::dataDir()
{
    const QString dir = InstallSettings::current().dataDir;
    QDir().mkpath(dir);
    return dir;
}

QString AppPaths::databaseFile() { return QDir(dataDir()).filePath(QStringLiteral("cash_data")); }

QString AppPaths::logDir()
{
    const QString d = subDir(QStringLiteral("log"));
    return d.isEmpty() ? dataDir() : d;
}

QString AppPaths::updateDir()
{
    const QString d = subDir(QStringLiteral("update"));
    return d.isEmpty() ? dataDir() : d;
}

QString AppPaths::cacheDir()
{
    const QString d = subDir(QStringLiteral("cache"));
    return d.isEmpty() ? dataDir() : d;
}

QString AppPaths::preferencesFile()
{
    const QString dir = InstallSettings::current().preferencesDir;
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("preferences.json"));
}

QString AppPaths::executableDir()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}
