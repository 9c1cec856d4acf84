#pragma once
// The waiting mark of the payment dialogs: three dots that grow and shrink one after another,
// one cycle every 1400 ms.
#include <QColor>
#include <QWidget>

class Timer;

class BouncingDots : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 cycleMs = 1400;
    explicit BouncingDots(QColor color, double size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
    qint64 m_start;
    Timer* m_timer;
};
