/*
 * Waits for pending data to be uploaded, then signs the clerk out. The remaining count is read
 * from the sync engine whenever its own count changes and again on each timer tick. A tick that
 * finds 0 while this page's route is current starts logout(), which drops the token, closes the
 * socket and resets navigation to the login page.
 */
#include "controller/exit_data_sync_controller.h"
#include "common/clock.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "service/startup_services.h"
#include "service/sync_engine_link.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"

ExitDataSyncController::ExitDataSyncController()
{
    if (auto* sync = SyncEngineLink::to())
        sync->remainingCount().listen(this, [this] { remaining = currentRemaining(); });
    remaining = currentRemaining();
}

int ExitDataSyncController::currentRemaining() const
{
    auto* sync = SyncEngineLink::to();
    if (!sync)
        return 0;
    // A running upload counts as one more: 0 waiting with one in flight gives 1, so the sign-out
    // holds until it has finished.
    return sync->remainingCount().get() + (sync->uploadInFlight() ? 1 : 0);
}

void ExitDataSyncController::onReady()
{
    m_timer = Clock::current().createTimer(this);
    m_timer->setSingleShot(false);
    connect(m_timer, &Timer::timeout, this, [this] { tick(); });
    m_timer->start(checkIntervalMs);
}

void ExitDataSyncController::onClose()
{
    if (m_timer)
        m_timer->stop();
}

bool ExitDataSyncController::isTimerActive() const { return m_timer && m_timer->isActive(); }

void ExitDataSyncController::tick()
{
    remaining = currentRemaining();
    if (remaining.get() != 0)
        return;
    auto* nav = Navigator::find();
    if (!nav || nav->currentRoute() != route)
        return;
    spawn(logout(), "exit-sync sign-out");
}

QCoro::Task<void> ExitDataSyncController::logout()
{
    if (m_leaving)
        co_return;
    // Set before the work starts, so a second call returns at the check above.
    m_leaving = true;
    if (m_timer)
        m_timer->stop();
    PreferenceUtils::instance().removeKey(PreferencesKey::token);
    if (auto* services = Registry::instance().find<StartupServices>(); services && services->closeSocket)
        services->closeSocket();
    if (auto* nav = Navigator::find())
        nav->resetTo(QStringLiteral("/clerk/login"));
    co_return;
}
