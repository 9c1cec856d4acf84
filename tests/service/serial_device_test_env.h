#pragma once
// The fixture of the scale and LED display tests: a real database with the device table, the
// logger, and helpers that store a scale or display row and make a configured port name known.
#include "model/device_info_entity.h"
#include "support/test_env.h"
#include <QString>

class SerialDeviceTestEnv : public TestEnv {
protected:
    void SetUp() override;

    // Adds name to InstallSettings::serialPorts, so it counts as a port of this machine.
    void configurePort(const QString& name);
    // Stores a scale (vendor "dahua" or "dinjian") or a display row on address.
    DeviceInfoEntity storeScale(const QString& address, const QString& vendor, qint64 maxWeight = 15);
    DeviceInfoEntity storeDisplay(const QString& address);
    static DeviceInfoEntity scaleRow(const QString& address, const QString& vendor, qint64 maxWeight = 15);
    static DeviceInfoEntity displayRow(const QString& address);
    // Occurrences of text in today's log file.
    int logCount(const QString& text) const;
};
