#pragma once
// The keys of the goods dialogs (规格 values, sale units, add-ons, set-meal goods): a rounded
// button that is filled in the primary colour when chosen, outlined otherwise, and grey with no
// action when disabled.
#include <QPushButton>

class ChoiceChip : public QPushButton {
    Q_OBJECT
public:
    enum class Look { outlined, filled, disabled, textOnly };
    ChoiceChip(const QString& text, QWidget* parent = nullptr, double height = 60, double fontSp = 24);
    void setLook(Look look);
    Look look() const { return m_look; }

private:
    Look m_look = Look::outlined;
};
