/*
 * Fetches an installer with its detached signature, checks the one against the other and starts
 * the installer. The version text names both files on disk, and only prepare() tests it, so
 * prepare() must have returned true before download() or install() is called. download() reports
 * through fraction and downloading, which the page can watch. install() trusts neither of them: it
 * verifies the files on disk each time, including an installer left by an earlier run.
 */
#include "controller/startup/app_update_controller.h"
#include "common/app_info.h"
#include "platform_service/app_paths.h"
#include "platform_service/platform_service.h"
#include "service/core/logger_service.h"
#include "utils/http/file_downloader.h"
#include "utils/http/rsa_utils.h"
#include "utils/toast_utils.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

AppUpdateController::AppUpdateController(UpdateVersionInfoEntity version, Hooks hooks, QObject* parent)
    : QObject(parent), m_version(std::move(version)), m_hooks(std::move(hooks))
{
}

bool AppUpdateController::isPlainVersion(const QString& version)
{
    // The pattern admits dots, so ".." needs its own test: "1.2.3" passes, while "1..2" matches
    // the pattern and is still refused.
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z._-]{1,64}$"));
    return plain.match(version).hasMatch() && !version.contains(QLatin1String(".."));
}

QString AppUpdateController::installerPathFor(const QString& version)
{
    return QDir(AppPaths::updateDir()).filePath(QStringLiteral("setup_") + version + QStringLiteral(".exe"));
}

QString AppUpdateController::signatureUrlFor(const QString& installerUrl)
{
    QUrl url(installerUrl.trimmed());
    if (!url.isValid() || url.path().isEmpty())
        return QString();
    // Added to the path, not to the end of the address, so a query stays behind it:
    // "/a/setup.exe?k=1" becomes "/a/setup.exe.sig?k=1".
    url.setPath(url.path() + QStringLiteral(".sig"));
    return url.toString();
}

void AppUpdateController::removeInstallerOfRunningVersion()
{
    QFile::remove(installerPathFor(AppInfo::version));
    QFile::remove(signaturePathFor(AppInfo::version));
}

bool AppUpdateController::prepare()
{
    const QString v = m_version.version.value_or(QString());
    if (!isPlainVersion(v)) {
        LoggerService::log(QStringLiteral("self-update refused: the version \"%1\" is no plain file name part").arg(v.left(80)));
        return false;
    }
    QDir().mkpath(AppPaths::updateDir());
    // Mere presence counts here; whether the file carries a valid signature is settled in
    // install().
    if (QFileInfo::exists(installerPath()))
        fraction = 1.0;
    return true;
}

QCoro::Task<void> AppUpdateController::download()
{
    if (downloading.get())
        co_return;
    downloading = true;
    // The object may be destroyed during either download, so the paths are held in locals and self
    // is tested after each await before a member is touched.
    QPointer<AppUpdateController> self(this);
    const QString url = m_version.updateUrl.value_or(QString());
    const QString installer = installerPath();
    const QString signature = signaturePath();
    FileDownloader::Options options;
    // 25 of 100 bytes give 0.25; the end is stored as exactly 1.0 because isDownloaded() compares
    // for equality.
    options.progress = [self](qint64 received, qint64 total) {
        // A size the server does not announce leaves the bar where it is until the end.
        if (self && total > 0 && received <= total)
            self->fraction = received == total ? 1.0 : double(received) / double(total);
    };
    QString error;
    if (url.trimmed().isEmpty()) {
        error = QStringLiteral("the version record has no installer address");
    } else {
        // The signature first: an installer is never kept beside a stale signature.
        QFile::remove(signature);
        auto sigFetch = FileDownloader::download(signatureUrlFor(url), signature);
        const FileDownloadResult s = co_await std::move(sigFetch);
        if (!self)
            co_return;
        if (!s.ok) {
            error = QStringLiteral("signature: ") + s.error;
        } else {
            auto fetch = FileDownloader::download(url, installer, options);
            const FileDownloadResult r = co_await std::move(fetch);
            if (!self)
                co_return;
            if (!r.ok)
                error = r.error;
        }
    }
    // Progress can reach 1.0 before the download is found to have failed; 0.99 then keeps
    // isDownloaded() false. If an installer is still on disk, 1.0 stays.
    if (!error.isEmpty()) {
        LoggerService::log(QStringLiteral("self-update download of %1 failed: %2").arg(url.left(200), error));
        // The fraction keeps its last value; only an installer that is there counts as complete.
        if (fraction.get() >= 1.0 && !QFileInfo::exists(installer))
            fraction = 0.99;
    } else {
        fraction = 1.0;
    }
    downloading = false;
}

bool AppUpdateController::verifyInstaller() const
{
    // A missing file, a failed check and an exception all end in false with a log line, so
    // install() has a single refusal to show.
    QFile sig(signaturePath());
    if (!QFileInfo::exists(installerPath()) || !sig.open(QIODevice::ReadOnly)) {
        LoggerService::log(QStringLiteral("self-update: installer or signature missing: ") + installerPath());
        return false;
    }
    try {
        if (RsaUtils::verifyFileWithBackendKey(installerPath(), sig.readAll()))
            return true;
        LoggerService::log(QStringLiteral("self-update: the installer's signature does not verify: ") + installerPath());
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("self-update: the installer cannot be checked: ") + QString::fromUtf8(e.what()));
    }
    return false;
}

QCoro::Task<bool> AppUpdateController::install()
{
    ToastUtils::showLoading();
    if (!verifyInstaller()) {
        ToastUtils::dismiss();
        ToastUtils::toastError(notAcceptedText);
        co_return false;
    }
    bool started = false;
    try {
        const QString path = installerPath();
        // Where files carry an execute bit, a downloaded file may lack it and could not be
        // started; the permissions it already has are kept.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
        started = PlatformService::current().startDetached(path);
        if (!started)
            LoggerService::log(QStringLiteral("self-update: the installer could not be started: ") + path);
        // Awaited before quit, so the ports are given up while the program still runs.
        if (m_hooks.stopSerialDevices) {
            auto stop = m_hooks.stopSerialDevices();
            co_await std::move(stop);
        }
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("self-update: ") + QString::fromUtf8(e.what()));
        started = false;
    }
    ToastUtils::dismiss();
    // Without a quit hook the program keeps running, and the result is still true.
    if (started && m_hooks.quit)
        m_hooks.quit(0);
    co_return started;
}
