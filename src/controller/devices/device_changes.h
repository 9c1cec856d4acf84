#pragma once
// Every change of the device table with its "device" record, written in one transaction
// (SyncPublish::commit): a new device or a printer switched on or off ("add", the whole row), an
// edited printer ("patch", the whole row), a deleted device ("delete", content {"id"}). On a
// failure nothing is written and nothing queued.
#include "common/json.h"
#include "model/device_info_entity.h"
#include <optional>

namespace DeviceChanges {
// The record's content: the row's map with "config" and "categoryIds" as JSON values.
Json recordContent(const DeviceInfoEntity& device);
// Insert, replacing a row of the same id.
bool add(const DeviceInfoEntity& device);
// Every column of the row with the device's id (stored again when a push removed it meanwhile).
bool patch(const DeviceInfoEntity& device);
// The status column of the row with that id, the row read back and published as "add". The
// row as stored afterwards, or nothing when there is no such row or the write failed.
std::optional<DeviceInfoEntity> setStatus(const QString& id, int status);
enum class Removed { deleted, absent, failed };
// publishAbsent: a delete of no row still queues its record (a printer the backend may hold).
Removed remove(const QString& id, bool publishAbsent);
} // namespace DeviceChanges
