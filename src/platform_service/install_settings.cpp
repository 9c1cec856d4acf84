/*
 * Builds the installation settings in layers: the settings file first, then the environment over
 * it, and last the built-in defaults for what is still empty. The data directory is settled before
 * the rest, because it decides which file is read and where several default paths point. current()
 * keeps one loaded result in the registry for all callers.
 */
#include "platform_service/install_settings.h"
#include "common/registry.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString env(const char* name) { return qEnvironmentVariable(name); }

// Blank entries are dropped and the rest trimmed, so "a, ,b" gives "a" and "b".
QStringList portList(const QString& text)
{
    QStringList out;
    for (const QString& p : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QString t = p.trimmed(); !t.isEmpty())
            out << t;
    return out;
}

void readFile(InstallSettings& s, const QString& file)
{
    if (!QFile::exists(file))
        return;
    QSettings ini(file, QSettings::IniFormat);
    // An empty or missing key leaves the value as it was, so a second file changes only what it
    // names.
    auto take = [&](const char* key, QString& into) {
        const QString v = ini.value(QLatin1String(key)).toString();
        if (!v.isEmpty())
            into = v;
    };
    take("dataDir", s.dataDir);
    take("backendUrl", s.backendUrl);
    take("socketUrl", s.socketUrl);
    take("rsaPublicKeyFile", s.rsaPublicKeyFile);
    take("preferencesDir", s.preferencesDir);
    take("adminSiteUrl", s.adminSiteUrl);
    take("remoteHelpPath", s.remoteHelpPath);
    take("legacyAccount", s.legacyAccount);
    take("legacyPassword", s.legacyPassword);
    take("serviceHotline", s.serviceHotline);
    take("defaultMemberPassword", s.defaultMemberPassword);
    // A comma-separated value comes as a list, a single name as text.
    if (const QStringList ports = portList(ini.value(QLatin1String("serialPorts")).toStringList().join(QLatin1Char(',')));
        !ports.isEmpty())
        s.serialPorts = ports;
}

} // namespace

InstallSettings InstallSettings::load()
{
    InstallSettings s;
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString envData = env("KAVENTO_DATA_DIR");
    s.dataDir = envData.isEmpty() ? exeDir : envData;
    readFile(s, QDir(s.dataDir).filePath(QStringLiteral("kavento.ini")));
    // Without the variable, the file beside the executable may name another dataDir, and the file
    // there is then read on top of the first. It goes one step only: a dataDir named by that
    // second file is taken, but no third file is read.
    if (!envData.isEmpty())
        s.dataDir = envData; // the environment wins over the file
    else if (s.dataDir != exeDir)
        readFile(s, QDir(s.dataDir).filePath(QStringLiteral("kavento.ini")));
    // Must come after both reads, when dataDir is final.
    const bool movedData = !envData.isEmpty() || s.dataDir != exeDir;

    if (auto v = env("KAVENTO_BACKEND_URL"); !v.isEmpty())
        s.backendUrl = v;
    if (auto v = env("KAVENTO_SOCKET_URL"); !v.isEmpty())
        s.socketUrl = v;
    if (auto v = env("KAVENTO_RSA_PUBKEY"); !v.isEmpty())
        s.rsaPublicKeyFile = v;
    if (auto v = env("KAVENTO_ADMIN_SITE_URL"); !v.isEmpty())
        s.adminSiteUrl = v;
    // The variable replaces the file's list rather than adding to it; a value of only commas
    // leaves no ports.
    if (auto v = env("KAVENTO_SERIAL_PORTS"); !v.isEmpty())
        s.serialPorts = portList(v);

    if (s.backendUrl.isEmpty())
        s.backendUrl = QStringLiteral("http://127.0.0.1:8080/web-netty");
    if (s.socketUrl.isEmpty())
        s.socketUrl = QStringLiteral("http://127.0.0.1:8080");
    // This default and remoteHelpPath below are built from dataDir, so they follow it when it
    // moves.
    if (s.rsaPublicKeyFile.isEmpty())
        s.rsaPublicKeyFile = QDir(s.dataDir).filePath(QStringLiteral("backend_public.pem"));
    if (s.adminSiteUrl.isEmpty())
        s.adminSiteUrl = QStringLiteral("http://127.0.0.1:8080");
    if (s.remoteHelpPath.isEmpty())
        s.remoteHelpPath = QDir(s.dataDir).filePath(QStringLiteral("remote-help"));
    // With a data directory of its own, an installation keeps its preferences there too; otherwise
    // they go to the user's application data folder.
    if (s.preferencesDir.isEmpty())
        s.preferencesDir = movedData ? s.dataDir : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return s;
}

const InstallSettings& InstallSettings::current()
{
    auto& reg = Registry::instance();
    if (auto* s = reg.find<InstallSettings>())
        return *s;
    // load() runs only when nothing is registered, so settings registered beforehand are used as
    // they are.
    return *reg.put(std::make_shared<InstallSettings>(load()));
}

// The file is opened anew on each call, so a replaced key is picked up without reloading the
// settings.
QString InstallSettings::rsaPublicKeyPem() const
{
    QFile f(rsaPublicKeyFile);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}
