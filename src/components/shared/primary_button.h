#pragma once
// The filled button in the theme's primary colour with white text (confirm buttons of dialogs,
// the main action of a card), grey while disabled.
#include <QPushButton>

// heightUnits and fontSp are design units; padded gives the text room at the sides.
QPushButton* primaryButton(const QString& text, const QString& objectName, int heightUnits, int fontSp, QWidget* parent,
                           bool padded = false);
