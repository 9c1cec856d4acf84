#pragma once
// The parts the printer set-up pages share: the outlined test-print button and a transparent
// touch-scrolled column.
#include <QString>

class QPushButton;
class QScrollArea;
class QWidget;

namespace PrinterPageParts {
// Outlined in the primary colour, heightUnits design units high.
QPushButton* outlinedButton(const QString& text, const QString& objectName, int heightUnits, QWidget* parent);
// content in a scroll area without a frame or a background of its own.
QScrollArea* scroll(QWidget* content, const QString& objectName, QWidget* parent);
} // namespace PrinterPageParts
