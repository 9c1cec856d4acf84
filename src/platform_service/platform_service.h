#pragma once
// What the till needs of the operating system, behind one interface so that the rest of the
// code never touches it directly. The Linux implementation is the default; tests may put a fake.
#include <QString>
#include <QVariantMap>
#include <optional>

struct DeviceInfo {
    QString id;    // stable machine id
    QString brand; // "未知"
    QString model; // the computer's name
    QString name;  // the system's name
};

class PlatformService {
public:
    virtual ~PlatformService() = default;
    virtual QString executableDir() const = 0;
    virtual DeviceInfo deviceInfo() = 0;
    // Opens a URL (web page or file) with the system; false when nothing could open it.
    virtual bool openUrl(const QString& url) = 0;
    // Starts an executable without waiting; false when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& args = {}) = 0;
    // Whether the computer reports a network connection: false when it reports none, nothing
    // when it cannot tell.
    virtual std::optional<bool> networkReachable() { return std::nullopt; }

    // The registered platform, or the Linux one when none is registered.
    static PlatformService& current();
};

class LinuxPlatformService : public PlatformService {
public:
    QString executableDir() const override;
    DeviceInfo deviceInfo() override;
    bool openUrl(const QString& url) override;
    bool startDetached(const QString& program, const QStringList& args) override;
    std::optional<bool> networkReachable() override;

    // Reads the machine id from these files, first readable wins; when none can be read a UUID
    // is generated once and kept in fallbackFile.
    static QString machineId(const QStringList& files, const QString& fallbackFile);
};
