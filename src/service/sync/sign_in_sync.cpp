/*
 * Shuts down a sign-in's sync in one place: settle() first waits for the apply queue to go idle,
 * then runs the same end() that install() registers.
 */
#include "service/sync/sign_in_sync.h"
#include "common/registry.h"
#include "common/sign_in_end.h"
#include "service/core/info_log.h"
#include "service/socket/socket_service.h"
#include "service/sync/sync_data_service.h"
#include "utils/pj_queue.h"
#include <QPointer>

void SignInSync::end(const QString& why)
{
    int dropped = 0;
    if (auto* sync = SyncDataService::to())
        dropped = sync->stopSync();
    if (auto* socket = SocketService::to())
        socket->closeSocket();
    InfoLog::write(QStringLiteral("the sign-in ended because %1: its sync stopped with %2 queued task(s) dropped; the stored rows "
                                  "wait for the next sign-in")
                       .arg(why)
                       .arg(dropped));
}

QCoro::Task<void> SignInSync::settle(QString why)
{
    // A guarded pointer, so that a queue destroyed during the wait is not touched after it.
    QPointer<PJQueue> queue;
    if (auto* sync = SyncDataService::to())
        queue = &sync->applyQueue();
    if (queue) {
        queue->hold();
        auto idle = queue->whenIdle();
        co_await std::move(idle);
    }
    // The queue is still held here, so its waiting tasks are cancelled by stopSync() before
    // release() could let one start.
    end(why);
    if (queue)
        queue->release();
}

void SignInSync::install()
{
    auto e = std::make_shared<SignInEnd>();
    e->end = [](const QString& why) { end(why); };
    Registry::instance().put(e);
}
