#pragma once
// The settings of a printer (the config of its device record).
#include "model/base/record_schema.h"
#include "model/goods_category_info_entity.h"

struct PrinterDeviceInfoEntity {
    qint64 width = 58; // paper width, mm
    qint64 printerNum = 1; // copies
    QString remark;
    QString range = QStringLiteral("all"); // label printers: "all" or "takeaway"
    QString model = QStringLiteral("share"); // a PrinterModel name
    QString fontSize = QStringLiteral("size2"); // a FontSizeType name
    qint64 printSubOrder = 0;
    qint64 autoCut = 1;
    qint64 beep = 0;
    qint64 printModel = 0;
    qint64 feed = 2; // blank lines before the cut
    std::optional<QString> template_; // label printers: the chosen template's name
    std::optional<std::vector<GoodsCategoryInfoEntity>> categoryList; // kitchen printers
    std::optional<QString> content; // label printers: the template as JSON text

    KV_RECORD(PrinterDeviceInfoEntity)
};
