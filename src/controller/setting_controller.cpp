/*
 * Carries out a terminal reset, the sign-out it ends in, and the start of the remote-help client.
 * The reset dialog receives confirmReset as a callback and calls back into this controller for the
 * checks; signOut runs only once the dialog itself reports a confirmation.
 */
#include "controller/setting_controller.h"
#include "common/navigator.h"
#include "controller/main_controller.h"
#include "platform_service/install_settings.h"
#include "platform_service/platform_service.h"
#include "service/core/logger_service.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include <QFileInfo>
#include <QUrl>
#include <QPointer>

QCoro::Task<bool> SettingController::confirmReset()
{
    // With nothing pending the warning is skipped and the authorisation is the first question.
    if (pendingCount() > 0) {
        std::optional<bool> answer;
        if (m_prompts.confirm)
            answer = co_await m_prompts.confirm(QStringLiteral("警告"), warningText());
        // An empty answer, from a missing prompt or one closed without a choice, counts as a no.
        if (answer != std::optional<bool>(true))
            co_return false; // the reset dialog stays open
    }
    if (m_prompts.authorise && !co_await m_prompts.authorise())
        co_return false;
    co_return true;
}

QCoro::Task<void> SettingController::resetTerminal()
{
    if (!m_prompts.resetDialog)
        co_return;
    // The callback holds the controller weakly because the dialog may call it after the controller
    // is gone; it then answers false.
    QPointer<SettingController> self(this);
    const bool confirmed = co_await m_prompts.resetDialog([self]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_return co_await self->confirmReset();
    });
    if (!confirmed)
        co_return;
    co_await signOut();
}

QCoro::Task<void> SettingController::signOut()
{
    if (auto* main = MainController::find()) {
        co_await main->logout();
        co_return;
    }
    // Without the cashier screen (a settings page opened on its own) there is no window or
    // queue to close: wipe the settings and sign out.
    PreferenceUtils::instance().clear();
    if (auto* nav = Navigator::find())
        nav->offAllNamed(QStringLiteral("/clerk/login"));
}

QString SettingController::helpClientPath() { return InstallSettings::current().remoteHelpPath; }

QCoro::Task<void> SettingController::help()
{
    const QString path = helpClientPath();
    ToastUtils::showLoading();
    const QFileInfo fi(path);
    // An empty path or a directory fails isFile, so nothing is started and only the loading
    // indicator is taken down.
    if (fi.isFile()) {
        // An executable is started directly; anything else is opened with the system.
        const bool ok = fi.isExecutable() ? PlatformService::current().startDetached(fi.absoluteFilePath())
                                          : PlatformService::current().openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()).toString());
        if (!ok)
            LoggerService::log(QStringLiteral("the remote-help client could not be started: ") + path);
    }
    ToastUtils::dismiss();
    co_return;
}
