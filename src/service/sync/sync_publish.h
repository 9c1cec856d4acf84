#pragma once
// One business change and the sync records that publish it, written together: the rows and the
// records go into the database in one transaction, and only after the commit are the records
// handed to the sync engine for upload. A failure anywhere rolls everything back and queues
// nothing, so a crash or an error never leaves a change without its record, nor a record
// without its change (the restart replays what was committed).
#include "common/json.h"
#include "model/sync_data_info_entity.h"
#include <QString>
#include <functional>
#include <vector>

class SqlConnection;

class SyncPublish {
public:
    // The table writes of the change, on the shared connection inside the transaction. They use
    // the throwing writes (SqlRecordService::insertIn / updateIn / deleteIn / upsertIn, or the
    // connection itself) so that any failure reaches the commit and rolls it back.
    using Writes = std::function<void(SqlConnection&)>;

    // An outgoing record: a fresh 32-hex id, the type and route, content as JSON text, now.
    static SyncDataInfoEntity record(const QString& type, const QString& route, const Json& content);

    // Writes, then the records, in one transaction; after the commit the records are queued in
    // their order. False when anything failed (logged with what): nothing was written or queued.
    static bool commit(const Writes& writes, const std::vector<SyncDataInfoEntity>& records, const QString& what);

    // The same for a change whose records are made from what it reads inside the transaction
    // (the hand-over totals the rows it then clears): build writes and returns the records.
    using Build = std::function<std::vector<SyncDataInfoEntity>(SqlConnection&)>;
    static bool commitBuilt(const Build& build, const QString& what);
};
