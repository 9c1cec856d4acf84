#pragma once
// Pieces the checkout's card dialogs share: a scrolling column of cards (touch scrolling), its
// rebuild, and the look of a pair or row of choice buttons (the chosen one in the theme colour).
#include <QString>

class QLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

struct CardList {
    QScrollArea* area = nullptr;
    QWidget* box = nullptr;     // holds the cards
    QVBoxLayout* list = nullptr;
};
CardList makeCardList(QWidget* parent, const QString& boxName, int padding);

// Empties a layout. Its widgets are deleted later, since one of them may be emitting the tap
// that led to the rebuild.
void clearLayoutLater(QLayout* layout);

QPushButton* makeChoiceButton(const QString& text, const QString& name, QWidget* parent);
void setChoiceButtonChosen(QPushButton* button, bool chosen);
