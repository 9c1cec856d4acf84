#pragma once
// "/exit-data-sync", after the shift hand-over: waits until the sync engine has nothing left to
// send (no task queued, no record waiting for its acknowledgement, no outgoing row left in the
// sync table), then signs the clerk out: the sign-in's sync ends, the sign-in token is removed,
// and "/clerk/login" replaces every route.
// The clerk may leave at once; what is unsent stays stored and goes out after the next start.
#include "common/controller.h"
#include "common/observable.h"
#include <qcoro/qcorotask.h>

class Timer;

class ExitDataSyncController : public Controller {
    Q_OBJECT
public:
    static constexpr qint64 checkIntervalMs = 1000;
    static inline const QString route = QStringLiteral("/exit-data-sync");

    ExitDataSyncController();

    void onReady() override;
    void onClose() override;
    QCoro::Task<void> logout();

    // What is still to be sent: the engine's queued tasks and a record waiting for its
    // acknowledgement, or the outgoing rows of the sync table when they are more (rows that were
    // never queued or were set aside). Refreshed when the engine's count changes and at every check.
    Observable<int> remaining{0};
    bool isTimerActive() const;

private:
    void tick();
    QCoro::Task<void> check();
    int currentRemaining() const;

    Timer* m_timer = nullptr;
    bool m_leaving = false;
    bool m_checking = false;
    int m_storedUploads = 0;
};
