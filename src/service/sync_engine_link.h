#pragma once
// What the start-up, exit and download screens need of the sync engine, found in the registry
// under this type (null while the engine is not there): the queue that applies pushed changes,
// which a rebuild of the master-data tables holds so that none lands in a table being replaced;
// the observable count of its queued tasks (uploads and pushed changes) and the upload that waits for its acknowledgement; and the
// values it keeps for other parts (business mode, background picture, this till's record).
#include "common/observable.h"
#include "model/terminal_info_entity.h"
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class PJQueue;

class SyncEngineLink {
public:
    virtual ~SyncEngineLink() = default;

    static SyncEngineLink* to();

    virtual PJQueue& queue() = 0;
    // Tasks queued or running in the engine's queues.
    virtual Observable<int>& remainingCount() = 0;
    // An uploaded record still waits for its acknowledgement (it is not counted above).
    virtual bool uploadInFlight() const = 0;
    // The replay of what the sync table holds (outgoing rows queued for upload, incoming ones
    // applied), at every start of a sign-in before anything new is published.
    virtual QCoro::Task<void> replay() = 0;
    // Outgoing rows in the sync table, whether queued, in flight, set aside or never queued.
    virtual QCoro::Task<int> storedUploadCount() = 0;

    virtual QString registerType() const = 0;
    virtual void setRegisterType(const QString& type) = 0;
    virtual void setBackground(const QString& path) = 0;
    virtual std::optional<TerminalInfoEntity> terminal() const = 0;
    virtual void setTerminal(const TerminalInfoEntity& terminal) = 0;
};
