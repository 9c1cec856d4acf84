#pragma once
// The self-update: downloads the installer the backend names into the "update" folder as
// "setup_" + version + ".exe", with its detached signature beside it ("<address>.sig" →
// "setup_" + version + ".exe.sig"), and starts it only when that signature, made with the
// backend's key, verifies; then the serial devices are released and the program ends so the
// installer can replace it. The version must be a plain name part: one holding a path
// separator or ".." is refused before any file is touched.
#include "common/observable.h"
#include "model/update_version_info_entity.h"
#include <QObject>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class AppUpdateController : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The scale and the LED display give up their serial ports.
        std::function<QCoro::Task<void>()> stopSerialDevices;
        // Ends the program with an exit code.
        std::function<void(int)> quit;
    };

    static inline const QString notAcceptedText = QStringLiteral("安装包校验未通过，未安装，请重新下载");

    explicit AppUpdateController(UpdateVersionInfoEntity version, Hooks hooks = {}, QObject* parent = nullptr);

    // A version text that can be part of a file name: not empty, no "/", "\" or "..", and
    // only letters, digits, ".", "-", "_".
    static bool isPlainVersion(const QString& version);
    static QString installerPathFor(const QString& version);
    static QString signaturePathFor(const QString& version) { return installerPathFor(version) + QStringLiteral(".sig"); }
    // The address of an installer's signature: its path with ".sig" added.
    static QString signatureUrlFor(const QString& installerUrl);
    // What the sign-in page and the cashier screen do before asking for a new version: the
    // installer of the running version (and its signature) are removed.
    static void removeInstallerOfRunningVersion();

    // Opening: false (logged) when the version is refused; else makes the folder and counts
    // an installer already there as downloaded.
    bool prepare();
    // Downloads the installer and its signature (again); the fraction follows the installer.
    QCoro::Task<void> download();
    // Checks the signature and starts the installer; true when it was started (the program
    // then ends through the quit hook).
    QCoro::Task<bool> install();

    const UpdateVersionInfoEntity& version() const { return m_version; }
    QString installerPath() const { return installerPathFor(m_version.version.value_or(QString())); }
    QString signaturePath() const { return signaturePathFor(m_version.version.value_or(QString())); }
    // The installer is there (the buttons then read "重新下载" and "安装").
    bool isDownloaded() const { return fraction.get() == 1.0; }

    Observable<double> fraction{0.0};
    Observable<bool> downloading{false};

private:
    bool verifyInstaller() const;

    UpdateVersionInfoEntity m_version;
    Hooks m_hooks;
};
