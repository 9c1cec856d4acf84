/*
 * Pairs writes to the device table with the sync record that announces them, handing both to
 * SyncPublish as one commit. An add or a patch knows its record beforehand and passes it beside
 * the write. A status change or a delete builds its record inside the commit callback, because it
 * depends on what the write found in the table. Results leave those callbacks through locals
 * captured by reference, which are read after the commit call returns.
 */
#include "controller/devices/device_changes.h"
#include "service/sync/sync_publish.h"
#include "sql/service/device_sql_service.h"
#include "sql/sql_where.h"

namespace {
const QString kType = QStringLiteral("device");
}

Json DeviceChanges::recordContent(const DeviceInfoEntity& device) { return device.toJson(); }

bool DeviceChanges::add(const DeviceInfoEntity& device)
{
    const DeviceSqlService sql;
    return SyncPublish::commit([&](SqlConnection&) { sql.insertIn(device, SqlConflict::replace); },
                               {SyncPublish::record(kType, QStringLiteral("add"), recordContent(device))}, QStringLiteral("device add"));
}

bool DeviceChanges::patch(const DeviceInfoEntity& device)
{
    const DeviceSqlService sql;
    return SyncPublish::commit([&](SqlConnection&) { sql.upsertIn(device); },
                               {SyncPublish::record(kType, QStringLiteral("patch"), recordContent(device))}, QStringLiteral("device edit"));
}

std::optional<DeviceInfoEntity> DeviceChanges::setStatus(const QString& id, int status)
{
    const DeviceSqlService sql;
    std::optional<DeviceInfoEntity> stored;
    const bool ok = SyncPublish::commitBuilt(
        [&](SqlConnection&) -> std::vector<SyncDataInfoEntity> {
            const SqlWhere byId = SqlWhere().eq(QStringLiteral("id"), toStd(id));
            sql.updateIn(Json{{"status", status}}, byId, SqlConflict::ignore);
            // Read back after the update and inside the same commit, so the record carries the
            // whole row with its new status.
            std::vector<DeviceInfoEntity> rows = sql.listIn(byId);
            if (rows.empty())
                return {};
            stored = std::move(rows.front());
            return {SyncPublish::record(kType, QStringLiteral("add"), recordContent(*stored))};
        },
        QStringLiteral("device status"));
    // The callback may have filled stored before the commit failed, so ok has to be tested first.
    if (!ok)
        return std::nullopt;
    return stored;
}

DeviceChanges::Removed DeviceChanges::remove(const QString& id, bool publishAbsent)
{
    const DeviceSqlService sql;
    bool found = false;
    const bool ok = SyncPublish::commitBuilt(
        [&](SqlConnection&) -> std::vector<SyncDataInfoEntity> {
            found = sql.deleteIn(SqlWhere().eq(QStringLiteral("id"), toStd(id))) > 0;
            // For a missing id "x", publishAbsent false makes no record, while true still sends
            // {"id": "x"}; the result is absent either way.
            if (!found && !publishAbsent)
                return {};
            return {SyncPublish::record(kType, QStringLiteral("delete"), Json{{"id", toStd(id)}})};
        },
        QStringLiteral("device delete"));
    if (!ok)
        return Removed::failed;
    return found ? Removed::deleted : Removed::absent;
}
