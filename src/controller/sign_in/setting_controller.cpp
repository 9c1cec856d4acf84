#include "controller/sign_in/setting_controller.h"
#include "common/navigator.h"
#include "controller/cashier/main_controller.h"
#include "platform_service/install_settings.h"
#include "platform_service/platform_service.h"
#include "service/core/logger_service.h"
#include "service/sync/sign_in_sync.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include <QFileInfo>
#include <QUrl>
#include <QPointer>

QCoro::Task<bool> SettingController::confirmReset()
{
    if (pendingCount() > 0) {
        std::optional<bool> answer;
        if (m_prompts.confirm)
        {
            auto ask = m_prompts.confirm(QStringLiteral("警告"), warningText());
            answer = co_await std::move(ask);
        }
        if (answer != std::optional<bool>(true))
            co_return false; // the reset dialog stays open
    }
    if (m_prompts.authorise) {
        auto ask = m_prompts.authorise();
        if (!co_await std::move(ask))
            co_return false;
    }
    co_return true;
}

QCoro::Task<void> SettingController::resetTerminal()
{
    if (!m_prompts.resetDialog)
        co_return;
    QPointer<SettingController> self(this);
    // (no temporaries inside co_await: the compiler in use destroys some of them twice)
    std::function<QCoro::Task<bool>()> onConfirm = [self]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        auto check = self->confirmReset();
        co_return co_await std::move(check);
    };
    auto dialog = m_prompts.resetDialog(onConfirm);
    const bool confirmed = co_await std::move(dialog);
    if (!confirmed)
        co_return;
    auto out = signOut();
    co_await std::move(out);
}

QCoro::Task<void> SettingController::signOut()
{
    if (auto* main = MainController::find()) {
        auto out = main->logout();
        co_await std::move(out);
        co_return;
    }
    // Without the cashier screen (a settings page opened on its own) there is no window or
    // queue to close: end the sync, wipe the settings and sign out.
    SignInSync::end(QStringLiteral("the terminal is being reset"));
    PreferenceUtils::instance().clear();
    if (auto* nav = Navigator::find())
        nav->resetTo(QStringLiteral("/clerk/login"));
}

QString SettingController::helpClientPath() { return InstallSettings::current().remoteHelpPath; }

QCoro::Task<void> SettingController::help()
{
    const QString path = helpClientPath();
    ToastUtils::showLoading();
    const QFileInfo fi(path);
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
