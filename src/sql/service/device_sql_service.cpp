#include "sql/service/device_sql_service.h"

DeviceSqlService::DeviceSqlService()
    : SqlRecordService(QStringLiteral("printerDevice"), {{"categoryIds", JsonRule::whenSet}, {"config", JsonRule::always}})
{
}

Json DeviceSqlService::rowOf(const DeviceInfoEntity& d) const
{
    Json row = SqlRecordService::rowOf(d);
    if (row.value("address", Json()).is_null())
        row["address"] = "";
    return row;
}

DeviceInfoEntity DeviceSqlService::recordOf(const Json& row) const
{
    DeviceInfoEntity d = SqlRecordService::recordOf(row);
    if (d.address && d.address->isEmpty())
        d.address.reset();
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
    return listWhere(SqlWhere(), {{QStringLiteral("createdAt"), false}}, -1, 0, true, "getAllList");
}

QCoro::Task<std::vector<DeviceInfoEntity>> DeviceSqlService::listOfType(QString type, const char* op)
{
    return listWhere(SqlWhere().eq("type", toStd(type)), {{QStringLiteral("createdAt"), false}}, -1, 0, true, op);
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
    return insertAll(std::move(list), replace);
}
