#pragma once
// The pieces a dish line is written with on the table screens (the dish card of the panel and the
// sub-order card): plain texts, white chips, the name with the sale unit in red, the set-meal
// dishes, the spec and recipe chips and the take-away tag.
#include <QColor>
#include <QString>
#include <QStringList>

struct GoodsCartEntity;
class QLabel;
class QWidget;

namespace DishLineParts {
// One line of plain text; taps pass through it to what it sits on.
QLabel* text(const QString& s, double size, QWidget* parent, const QColor& color = QColor(0xFF333333), int weight = 400);
// White text on a rounded chip of that colour.
QLabel* chip(const QString& s, const QColor& fill, double size, QWidget* parent);
// The line's name, followed by "[unit]" in red when unitMark and the line is sold by its extra unit.
QLabel* name(const GoodsCartEntity& line, bool unitMark, double size, QWidget* parent);
// "name x2碗" for each dish of a set meal.
QStringList setMealTexts(const GoodsCartEntity& line);
// The spec values of a SKU line ("冰镇", "大瓶") and each recipe as "name * number".
QStringList specTexts(const GoodsCartEntity& line);
QStringList recipeTexts(const GoodsCartEntity& line);
// "打包", with " ", the currency and the pack fee when there is one.
QString takeawayText(const GoodsCartEntity& line, const QString& currency);
// Every text shown below root (labels as read, rich text as plain, buttons' texts), in tree order;
// visibleOnly: only what is visible.
QStringList textsOf(const QWidget* root, bool visibleOnly);
} // namespace DishLineParts
