#pragma once
// The rows of the template editor's settings panel and of its property drawer: a label at the
// left, the control at the right, in the editor's one look.
#include <QString>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace LabelEditorRows {
// A row of the given design height with its label; the control goes into the returned layout.
QWidget* row(const QString& label, int heightUnits, QWidget* parent, QHBoxLayout** controls);
QLabel* unit(const QString& text, QWidget* parent);
QLabel* heading(const QString& text, QWidget* parent);
QLineEdit* field(const QString& hint, QWidget* parent);
QComboBox* chooser(const QString& hint, QWidget* parent);
// The bottom bar of two equal buttons: a light grey one and one in the primary colour.
QHBoxLayout* buttonBar(QWidget* parent, const QString& greyText, const QString& greyName, const QString& primaryText,
                       const QString& primaryName, QPushButton** grey, QPushButton** primary);
// Keeps the digits of what is typed or pasted (at most maxLength of them; 0: no limit) and
// hands the kept text on.
void digitsOnly(QLineEdit* field, int maxLength, std::function<void(const QString&)> onText);
} // namespace LabelEditorRows
