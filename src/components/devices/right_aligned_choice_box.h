#pragma once
// A drop-down whose text (the choice, or the hint while none is chosen) and whose list entries
// stand at the right, beside the field texts of a form row, with an arrow of its own: a style
// sheet that gives the box a border leaves the platform's arrow unreadable.
#include <QComboBox>

class RightAlignedChoiceBox : public QComboBox {
    Q_OBJECT
public:
    explicit RightAlignedChoiceBox(QWidget* parent = nullptr);
    // The style sheet rules that give the arrow its room (append to the box's own sheet).
    static QString arrowRules(int arrowWidth);
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* e) override;
};
