/*
 * Answers the program's questions to the operating system with Qt calls and a few system files.
 * current() hands out the registered platform and registers the Linux one on first need, so a
 * substitute has to be registered before that. A question without a certain answer gets a fallback
 * value or an empty optional.
 */
#include "platform_service/platform_service.h"
#include "common/registry.h"
#include "platform_service/app_paths.h"
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QNetworkInformation>
#include <QProcess>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>

PlatformService& PlatformService::current()
{
    auto& reg = Registry::instance();
    if (auto* p = reg.find<PlatformService>())
        return *p;
    return *reg.put<PlatformService>(std::make_shared<LinuxPlatformService>());
}

QString LinuxPlatformService::executableDir() const { return AppPaths::executableDir(); }

QString LinuxPlatformService::machineId(const QStringList& files, const QString& fallbackFile)
{
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Braces are removed so that an id written as "{...}" and a bare one read alike.
        const QString id = QString::fromLatin1(f.readAll()).trimmed().remove(QLatin1Char('{')).remove(QLatin1Char('}'));
        if (!id.isEmpty())
            return id;
    }
    // A readable but empty file counts as no id, both above and here.
    QFile keep(fallbackFile);
    if (keep.open(QIODevice::ReadOnly)) {
        const QString id = QString::fromLatin1(keep.readAll()).trimmed();
        if (!id.isEmpty())
            return id;
        // A QFile that is already open cannot be opened again, so it is closed before the write
        // below.
        keep.close();
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (keep.open(QIODevice::WriteOnly | QIODevice::Truncate))
        keep.write(id.toLatin1());
    // If the file could not be written, the new id is still returned, but the next call makes
    // another.
    return id;
}

DeviceInfo LinuxPlatformService::deviceInfo()
{
    DeviceInfo d;
    d.id = machineId({QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")},
                     QDir(AppPaths::dataDir()).filePath(QStringLiteral("machine-id")));
    d.brand = QStringLiteral("未知");
    d.model = QSysInfo::machineHostName();
    if (d.model.isEmpty())
        d.model = QStringLiteral("未知");
    d.name = QStringLiteral("Linux");
    return d;
}

bool LinuxPlatformService::openUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

bool LinuxPlatformService::startDetached(const QString& program, const QStringList& args)
{
    // The program must be given as a path: a bare name is checked against the working directory,
    // not searched for in PATH.
    if (!QFile::exists(program))
        return false;
    return QProcess::startDetached(program, args);
}

std::optional<bool> LinuxPlatformService::networkReachable()
{
    // The backend is loaded on the first call only; later calls find the instance.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return std::nullopt;
    auto* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return std::nullopt;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return false;
    case QNetworkInformation::Reachability::Unknown:
        return std::nullopt;
    // A merely local or site-wide connection also counts as reachable, so true does not promise
    // internet access.
    default:
        return true;
    }
}
