#include "sql/service/device_sql_service.h"
#include "service/core/logger_service.h"

DeviceSqlService::DeviceSqlService()
    : SqlRecordService(QStringLiteral("printerDevice"), {{"categoryIds", JsonRule::whenSet}, {"config", JsonRule::always}})
{
}

Json DeviceSqlService::rowOf(const DeviceInfoEntity& d) const
{
    Json row = SqlRecordService::rowOf(d);
    const DeviceInfoEntity blank;
    // A backend row may lack any of the NOT NULL columns; status 0 keeps a device nobody switched
    // on from printing.
    const std::pair<const char*, Json> fills[] = {
        {"shopId", ""},
        {"address", ""},
        {"status", 0},
        {"name", toStd(blank.name)},
        {"type", toStd(blank.type)},
        {"subType", toStd(blank.subType)},
        {"connectionType", toStd(blank.connectionType)},
    };
    for (const auto& [column, value] : fills)
        if (row.value(column, Json()).is_null())
            row[column] = value;
    return row;
}

DeviceInfoEntity DeviceSqlService::recordOf(const Json& row) const
{
    DeviceInfoEntity d = SqlRecordService::recordOf(row);
    // Read back without the texts that were filled in, so a record sent on keeps them absent.
    if (d.address && d.address->isEmpty())
        d.address.reset();
    if (d.shopId && d.shopId->isEmpty())
        d.shopId.reset();
    return d;
}

QCoro::Task<bool> DeviceSqlService::add(DeviceInfoEntity d) { return insertOk(std::move(d)); }

QCoro::Task<bool> DeviceSqlService::updateInfo(DeviceInfoEntity d) { return upsertRecord(std::move(d)); }

QCoro::Task<int> DeviceSqlService::updateInfoById(QString id, Json values)
{
    return updateWhere(std::move(values), SqlWhere().eq("id", toStd(id)), SqlConflict::ignore, "updateInfoById");
}

QCoro::Task<int> DeviceSqlService::delById(QString id) { return deleteById(std::move(id)); }

QCoro::Task<std::optional<DeviceInfoEntity>> DeviceSqlService::getInfoById(QString id) { return byId(std::move(id)); }

QCoro::Task<std::vector<DeviceInfoEntity>> DeviceSqlService::getAllList()
{
    return listWhere(SqlWhere(), {{QStringLiteral("createdAt"), false}}, -1, 0, "getAllList");
}

QCoro::Task<std::vector<DeviceInfoEntity>> DeviceSqlService::listOfType(QString type, const char* op)
{
    return listWhere(SqlWhere().eq("type", toStd(type)), {{QStringLiteral("createdAt"), false}}, -1, 0, op);
}

QCoro::Task<std::vector<DeviceInfoEntity>> DeviceSqlService::getPrinterDeviceAllList()
{
    return listOfType(QStringLiteral("printer"), "getPrinterDeviceAllList");
}

QCoro::Task<std::vector<DeviceInfoEntity>> DeviceSqlService::getWeightDeviceAllList()
{
    return listOfType(QStringLiteral("weight"), "getWeightDeviceAllList");
}

// Decoded like every other device row (its category list is a list again).
QCoro::Task<std::vector<DeviceInfoEntity>> DeviceSqlService::getComLedDeviceAllList()
{
    return listOfType(QStringLiteral("comLed"), "getComLedDeviceAllList");
}

QCoro::Task<bool> DeviceSqlService::batchAddByList(std::vector<DeviceInfoEntity> list, SqlReplace* replace)
{
    // A row without an id cannot be stored, nor later changed or deleted: it is left out so the
    // others (and the rest of a download) are kept.
    std::vector<DeviceInfoEntity> kept;
    kept.reserve(list.size());
    for (DeviceInfoEntity& d : list) {
        if (d.id && !d.id->isEmpty())
            kept.push_back(std::move(d));
        else
            LoggerService::log(QStringLiteral("a device without an id is not stored: ") + jsonText(d.toJson()));
    }
    return insertAll(std::move(kept), replace);
}
