#pragma once
// The settings of a customer LED display (the config of its device record).
#include "model/base/record_schema.h"

struct ComLedDeviceInfoEntity {
    qint64 baudRate = 2400;
    QString model = QStringLiteral("auto");

    KV_RECORD(ComLedDeviceInfoEntity)
};
