#pragma once
// A white card with rounded corners that reports a tap (a press released inside it).
// Subclasses may draw over the card in decorate().
#include <QWidget>

class QPainter;

class TapCard : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

Q_SIGNALS:
    void clicked();

protected:
    virtual void decorate(QPainter&) {}
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
};
