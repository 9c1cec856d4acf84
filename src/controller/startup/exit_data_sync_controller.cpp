/*
 * Checks once per checkIntervalMs whether uploads remain, and signs out when none do. onReady
 * starts the timer, tick spawns a check, and a check that finds zero calls logout, which can also
 * be called directly. m_checking keeps checks from overlapping during a wait, and m_leaving lets
 * the sign-out run once.
 */
#include "controller/startup/exit_data_sync_controller.h"
#include "common/clock.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "service/sync/sign_in_sync.h"
#include "service/sync_engine_link.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include <QPointer>
#include <algorithm>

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
    // The larger figure counts, not the sum, as a queued task may also be a stored row: 2 queued,
    // 1 in flight and 5 stored give 5, not 8.
    return std::max(sync->remainingCount().get() + (sync->uploadInFlight() ? 1 : 0), m_storedUploads);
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
    if (m_checking || m_leaving)
        return;
    m_checking = true;
    spawn(check(), "exit-sync check");
}

QCoro::Task<void> ExitDataSyncController::check()
{
    QPointer<ExitDataSyncController> self(this);
    int stored = 0;
    // Without an engine the count stays 0, so the check goes on to sign out.
    if (auto* sync = SyncEngineLink::to()) {
        auto count = sync->storedUploadCount();
        stored = co_await std::move(count);
    }
    if (!self)
        co_return;
    m_checking = false;
    m_storedUploads = stored;
    remaining = currentRemaining();
    if (remaining.get() != 0)
        co_return;
    auto* nav = Navigator::find();
    // The route may have changed during the wait; a check that ends on another screen must not
    // sign anyone out.
    if (!nav || nav->currentRoute() != route)
        co_return;
    auto out = logout();
    co_await std::move(out);
}

QCoro::Task<void> ExitDataSyncController::logout()
{
    if (m_leaving)
        co_return;
    m_leaving = true;
    if (m_timer)
        m_timer->stop();
    PreferenceUtils::instance().removeKey(PreferencesKey::token);
    SignInSync::end(QStringLiteral("the shift was handed over"));
    if (auto* nav = Navigator::find())
        nav->resetTo(QStringLiteral("/clerk/login"));
    co_return;
}
