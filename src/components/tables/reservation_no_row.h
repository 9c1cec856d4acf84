#pragma once
// "预订单号：" and the reservation's number, then "详情", which reads the reservation through the
// table floor and opens its detail dialog: one row for the order detail, the online order and the
// table panel alike.
#include <QColor>
#include <QString>

class QWidget;

QWidget* reservationNoRow(const QString& reservationId, double fontSize, const QColor& color, QWidget* parent);
