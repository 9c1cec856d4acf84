/*
 * Works out from the install settings where the program's folders and files lie, makes missing
 * folders when they are asked for, and strips other users' access from them. The getters build on
 * dataDir(), so even a plain path lookup may touch the disk. makePrivate() does the mode change
 * both for a folder just made and for what restrictToUser() finds already there.
 */
#include "platform_service/app_paths.h"
#include "platform_service/install_settings.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {
// Makes a missing folder for this user alone.
bool makeDir(const QString& path)
{
    if (QFileInfo::exists(path))
        return true;
    if (!QDir().mkpath(path))
        return false;
    // mkpath() may create several levels, but only the last folder is restricted here.
    AppPaths::makePrivate(path);
    return true;
}

QString subDir(const QString& name)
{
    const QString path = QDir(AppPaths::dataDir()).filePath(name);
    return makeDir(path) ? path : QString();
}

void makeTreePrivate(const QString& dir)
{
    // A linked folder is left alone, since its contents lie somewhere else.
    if (!QFileInfo(dir).isDir() || QFileInfo(dir).isSymLink())
        return;
    AppPaths::makePrivate(dir);
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (!it.fileInfo().isSymLink())
            AppPaths::makePrivate(p);
    }
}
} // namespace

QString AppPaths::dataDir()
{
    const QString dir = InstallSettings::current().dataDir;
    makeDir(dir);
    return dir;
}

bool AppPaths::makePrivate(const QString& path)
{
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    // chmod() follows links, so lstat() looks at the entry itself and a link is refused first.
    if (::lstat(p.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return false;
    const mode_t mode = st.st_mode & 07777;
    // Keeps the owner's bits only: 0755 becomes 0700 and 0644 becomes 0600, while 0600 stays and
    // needs no chmod().
    const mode_t wanted = mode & S_IRWXU;
    return wanted == mode || ::chmod(p.constData(), wanted) == 0;
}

void AppPaths::restrictToUser()
{
    makePrivate(dataDir());
    const QString db = databaseFile();
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        if (QFileInfo::exists(db + suffix))
            makePrivate(db + suffix);
    if (QFileInfo::exists(preferencesFile()))
        makePrivate(preferencesFile());
    // A folder that could not be made comes back as the data directory, which must not be walked
    // as a whole.
    for (const QString& dir : {logDir(), updateDir(), cacheDir()})
        if (dir != dataDir())
            makeTreePrivate(dir);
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
    makeDir(dir);
    return QDir(dir).filePath(QStringLiteral("preferences.json"));
}

QString AppPaths::executableDir()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}
