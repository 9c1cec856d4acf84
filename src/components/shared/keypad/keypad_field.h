#pragma once
// The number field of the keypad dialogs: read-only (keys arrive through the keypad), large
// figures on a light grey rounded box, a faint hint when empty.
#include <QString>

class QLineEdit;
class QWidget;

QLineEdit* keypadField(const QString& objectName, const QString& hint, double fontSp, QWidget* parent);
