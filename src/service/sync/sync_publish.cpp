/*
 * Stores a business change with its outgoing sync records, then hands the records to the sync
 * engine. commit wraps ready-made records in a builder, so both entry points run through
 * commitBuilt. There the transaction has to end without an exception before a record reaches the
 * engine.
 */
#include "service/sync/sync_publish.h"
#include "common/clock.h"
#include "service/core/logger_service.h"
#include "service/sync/sync_data_service.h"
#include "sql/service/sync_data_sql_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "utils/utils.h"

SyncDataInfoEntity SyncPublish::record(const QString& type, const QString& route, const Json& content)
{
    SyncDataInfoEntity r;
    r.id = Utils::uuid();
    r.type = type;
    r.route = route;
    r.content = jsonText(content);
    r.createdAt = Clock::current().nowMs();
    r.isUp = 1;
    return r;
}

bool SyncPublish::commit(const Writes& writes, const std::vector<SyncDataInfoEntity>& records, const QString& what)
{
    return commitBuilt(
        [&](SqlConnection& c) {
            if (writes)
                writes(c);
            return records;
        },
        what);
}

bool SyncPublish::commitBuilt(const Build& build, const QString& what)
{
    // Declared outside the try because the loop after the commit still needs them.
    std::vector<SyncDataInfoEntity> records;
    try {
        SqlConnection& c = SqlDatabase::current().connection();
        const SyncDataSqlService sync;
        c.transaction([&] {
            records = build(c);
            for (const SyncDataInfoEntity& r : records)
                sync.insertIn(r, SqlConflict::fail);
        });
    } catch (const std::exception& e) {
        LoggerService::log(what + QStringLiteral(": not stored, nothing published: ") + QString::fromUtf8(e.what()));
        return false;
    }
    // Without an engine the records just stay in the database, and the result is still true.
    if (SyncDataService* engine = SyncDataService::to()) {
        for (const SyncDataInfoEntity& r : records)
            engine->addSyncDataInfo(r, false);
    }
    return true;
}
