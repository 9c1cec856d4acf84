#pragma once
// Pieces the checkout's card dialogs share: a scrolling column of cards (touch scrolling) and the
// look of a pair or row of choice buttons (the chosen one in the theme colour). A rebuilt column is
// emptied with clearLayoutLater (components/shared/layout_clear.h).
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

QPushButton* makeChoiceButton(const QString& text, const QString& name, QWidget* parent);
void setChoiceButtonChosen(QPushButton* button, bool chosen);
