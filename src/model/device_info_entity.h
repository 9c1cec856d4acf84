#pragma once
// One external device of this till (printer, cloud printer, scale, LED display); the row of the
// local device table. `config` is its settings map as it came: read it with the settings record
// of its type (PrinterDeviceInfoEntity, WeightDeviceInfoEntity, ComLedDeviceInfoEntity).
#include "model/base/record_schema.h"

struct DeviceInfoEntity {
    std::optional<QString> id;
    std::optional<QString> shopId;
    QString name;
    std::optional<QString> address; // IP, spooler printer name or serial port
    std::optional<QString> vendorId; // a scale's brand ("dahua", "dinjian")
    std::optional<QString> productId;
    QString type = QStringLiteral("printer"); // "printer", cloud printers, "weight", "comLed"
    QString subType = QStringLiteral("cash"); // "cash", "kitchen", "label", "priceLabel"; "public"
    QString connectionType = QStringLiteral("network"); // "network", "usb", "serialPort"
    std::optional<qint64> status; // 1 in use, 0 switched off
    std::optional<qint64> port;
    std::optional<std::vector<QString>> categoryIds;
    Json config;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(DeviceInfoEntity)
};
