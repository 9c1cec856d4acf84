#pragma once
// Small pieces the order panels are built of: a text in the panels' font, a thin rule, a label
// and a value at either end, a coloured chip, a row that reacts to a tap.
#include <QColor>
#include <QString>
#include <QWidget>
#include "components/shared/tap_row.h"
#include <functional>

class QHBoxLayout;
class QLabel;

namespace OrderViewParts {
inline const QColor kRed{0xFFBA5050};
inline const QColor kDark{0xFF222222};

QLabel* text(const QString& t, QWidget* parent, double size = 22, const QColor& color = kDark, int weight = 400);
QWidget* rule(QWidget* parent);
QHBoxLayout* pair(QWidget* parent, const QString& name, const QString& value, const QColor& color = kDark, int weight = 400,
                  double size = 22);
QLabel* chip(const QString& t, QWidget* parent, const QColor& fill);
// "yyyy-MM-dd HH:mm:ss".
QString timeText(qint64 ms);
} // namespace OrderViewParts

