#pragma once
// A square button of the page bar (first, previous, next, last).
#include <QToolButton>

class ControlButton : public QToolButton {
    Q_OBJECT
public:
    ControlButton(double radius, QColor background, QPixmap icon, QWidget* parent = nullptr);
};
