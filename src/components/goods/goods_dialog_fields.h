#pragma once
// The small form pieces the catalogue's dialogs share: a caption over a field, a one-line field,
// a digits-only sort field, and a dialog's full-width confirm button.
#include <QString>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace GoodsDialogFields {
QLineEdit* field(QWidget* parent, const QString& objectName, const QString& hint);
// Digits only, at most maxDigits.
QLineEdit* sortField(QWidget* parent, int maxDigits = 5);
// The caption above the field, as one column.
QVBoxLayout* captioned(const QString& caption, QWidget* field);
QPushButton* confirmButton(QWidget* parent);
} // namespace GoodsDialogFields
