#pragma once
// The settings of an electronic scale (the config of its device record).
#include "model/base/record_schema.h"

struct WeightDeviceInfoEntity {
    std::optional<QString> bank; // a WeightBank name; the form keeps the brand in vendorId instead
    qint64 baudRate = 9600;
    qint64 maxWeight = 15; // kg; readings above are capped
    QString model = QStringLiteral("auto");

    // Its text form: the JSON text of its map.
    QString toString() const { return jsonText(toJson()); }

    KV_RECORD(WeightDeviceInfoEntity)
};
