#pragma once
// Small pieces the order panels are built of: a text in the panels' font, a thin rule, a label
// and a value at either end, a coloured chip, a row that reacts to a tap, and the parts of a goods
// line the saved and the online order's panels show alike.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include "components/shared/tap_row.h"
#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
struct GoodsCartEntity;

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
// The warning under an order dialog's header: the mark and the text in orange.
QHBoxLayout* warningRow(const QString& t, QWidget* parent);
// The shop's money form: the currency sign and the amount with the shop's decimals.
QString money(double amount);

// The goods table's four columns: the name wide; quantity, price and subtotal narrow.
QGridLayout* lineGrid();
// The goods table's column titles, the first at the left, the others at the right.
QGridLayout* lineHeads(const QStringList& titles, QWidget* parent);
// The name cell: the name label, then the sale unit in red for a line in a second unit.
QHBoxLayout* lineNameCell(QLabel* name, const GoodsCartEntity& l, QWidget* parent);
// A set meal's dishes under its line, one grey line each: "name xN unit".
void lineGroupDishes(QVBoxLayout* col, const GoodsCartEntity& l, QWidget* parent);
// The line's chips and tags: spec values, add-ons, the gift and the take-away with its fee.
QHBoxLayout* lineMarks(const GoodsCartEntity& l, QWidget* parent);
} // namespace OrderViewParts

