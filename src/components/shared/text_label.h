#pragma once
// A text of the screens: a label in one of the till's fonts (the size in design units, scaled
// like the style sheet's), in a colour (CSS text, or a colour), with a weight and a family, on no
// background of its own.
#include <QColor>
#include <QString>

class QLabel;
class QWidget;

QLabel* textLabel(const QString& text, QWidget* parent, double size, const QString& color, int weight = 400,
                  const QString& family = QStringLiteral("微软雅黑"));
QLabel* textLabel(const QString& text, QWidget* parent, double size, const QColor& color, int weight = 400,
                  const QString& family = QStringLiteral("微软雅黑"));
