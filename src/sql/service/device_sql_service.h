#pragma once
// The till's external devices: printers, cloud printers, the scale, the LED display; oldest
// first. A list read that meets an unreadable row keeps the devices before it. The backend may
// leave out columns that are NOT NULL here (a cloud printer has no address): a missing shopId or
// address is stored as "" and read back absent, a missing status as 0 (switched off), a missing
// text its record default.
#include "model/device_info_entity.h"
#include "sql/sql_record_service.h"

class DeviceSqlService : public SqlRecordService<DeviceInfoEntity> {
public:
    DeviceSqlService();

    QCoro::Task<bool> add(DeviceInfoEntity d);
    // The whole row; stored when the till lacks the device (a pushed change).
    QCoro::Task<bool> updateInfo(DeviceInfoEntity d);
    // The given columns as they are ({"status": 0}); the rows changed.
    QCoro::Task<int> updateInfoById(QString id, Json values);
    QCoro::Task<int> delById(QString id);
    QCoro::Task<std::optional<DeviceInfoEntity>> getInfoById(QString id);
    QCoro::Task<std::vector<DeviceInfoEntity>> getAllList();
    QCoro::Task<std::vector<DeviceInfoEntity>> getPrinterDeviceAllList();
    QCoro::Task<std::vector<DeviceInfoEntity>> getWeightDeviceAllList();
    QCoro::Task<std::vector<DeviceInfoEntity>> getComLedDeviceAllList();
    // Rows without an id are left out (logged).
    QCoro::Task<bool> batchAddByList(std::vector<DeviceInfoEntity> list, SqlReplace* replace = nullptr);

protected:
    Json rowOf(const DeviceInfoEntity& d) const override;
    DeviceInfoEntity recordOf(const Json& row) const override;

private:
    QCoro::Task<std::vector<DeviceInfoEntity>> listOfType(QString type, const char* op);
};
