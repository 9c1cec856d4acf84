/*
 * Builds on the base test environment with a registered logger and an initialised database, then
 * gives tests ready-made device rows. The row builders only fill an entity in memory; the store
 * helpers pass that entity to the device table and hand it back for comparison. Port names go into
 * the shared install settings, and log checks read the logger's day file from disk.
 */
#include "service/serial_device_test_env.h"
#include "common/registry.h"
#include "model/com_led_device_info_entity.h"
#include "model/weight_device_info_entity.h"
#include "platform_service/install_settings.h"
#include "service/core/logger_service.h"
#include "sql/service/device_sql_service.h"
#include "sql/sql_init.h"
#include <QFile>

void SerialDeviceTestEnv::SetUp()
{
    TestEnv::SetUp();
    Registry::instance().put(std::make_shared<LoggerService>());
    SqlInit::init();
}

void SerialDeviceTestEnv::configurePort(const QString& name)
{
    // Needs InstallSettings in the registry already, as the result of find is used directly.
    Registry::instance().find<InstallSettings>()->serialPorts << name;
}

DeviceInfoEntity SerialDeviceTestEnv::scaleRow(const QString& address, const QString& vendor, qint64 maxWeight)
{
    WeightDeviceInfoEntity config;
    config.maxWeight = maxWeight;
    DeviceInfoEntity d;
    // The id depends on the vendor alone, so two scales of one vendor share it even on different
    // addresses.
    d.id = QStringLiteral("scale-") + vendor;
    d.shopId = QStringLiteral("s1001");
    d.name = QStringLiteral("电子秤");
    d.type = QStringLiteral("weight");
    d.subType = QStringLiteral("public");
    d.connectionType = QStringLiteral("serialPort");
    d.vendorId = vendor;
    d.address = address;
    d.status = 1;
    // The weight limit travels only inside this JSON, not in a field of the row.
    d.config = config.toJson();
    d.createdAt = 1767225600000;
    return d;
}

DeviceInfoEntity SerialDeviceTestEnv::displayRow(const QString& address)
{
    DeviceInfoEntity d;
    d.id = QStringLiteral("led-1");
    d.shopId = QStringLiteral("s1001");
    d.name = QStringLiteral("客显");
    d.type = QStringLiteral("comLed");
    d.subType = QStringLiteral("public");
    d.connectionType = QStringLiteral("serialPort");
    d.address = address;
    d.status = 1;
    d.config = ComLedDeviceInfoEntity().toJson();
    d.createdAt = 1767225600000;
    return d;
}

DeviceInfoEntity SerialDeviceTestEnv::storeScale(const QString& address, const QString& vendor, qint64 maxWeight)
{
    DeviceInfoEntity d = scaleRow(address, vendor, maxWeight);
    // EXPECT does not stop the test, so the row is returned even when the add fails.
    EXPECT_TRUE(runTask(DeviceSqlService().add(d)));
    return d;
}

DeviceInfoEntity SerialDeviceTestEnv::storeDisplay(const QString& address)
{
    DeviceInfoEntity d = displayRow(address);
    EXPECT_TRUE(runTask(DeviceSqlService().add(d)));
    return d;
}

int SerialDeviceTestEnv::logCount(const QString& text) const
{
    QFile f(LoggerService::to()->dayFilePath());
    // A log file that cannot be opened counts as zero matches.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(QString::fromUtf8(f.readAll()).count(text));
}
