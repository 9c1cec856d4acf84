#pragma once
// A label template (size, gap, kind and its positioned elements); the row of the local table
// "labelPrintTemplate".
#include "model/base/record_schema.h"
#include <QImage>
#include <QRectF>

// One element of a template, positioned in the editor canvas's pixels.
struct LabelPrintComponentsEntity {
    double height = 40.0;
    double width = 50.0;
    qint64 x = 0;
    qint64 y = 0;
    QString type; // a LabelComponentType name
    QString id;
    QString name;
    double size = 1.0; // 1.0 to 4.0 in steps of 0.5
    qint64 xMultiplication = 1;
    qint64 yMultiplication = 1;
    QString align = QStringLiteral("left"); // a LabelComponentAlignType name
    qint64 isPrint = 1;
    // In memory only (no JSON form): the editor's rectangle and a barcode's picture.
    QRectF rect{QPointF(43.0, 43.0), QPointF(143.0, 83.0)};
    QImage image;

    KV_RECORD(LabelPrintComponentsEntity)
};

struct LabelPrintTemplateConfigEntity {
    QString id;
    QString name;
    QString shopId;
    qint64 width = 40; // mm
    qint64 height = 30;
    qint64 interValue = 2; // gap between labels, mm
    std::vector<LabelPrintComponentsEntity> content;
    QString intervalType = QStringLiteral("paper"); // "paper" or "price"
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(LabelPrintTemplateConfigEntity)
};
