#pragma once
// A turning ring in the primary colour for a part of a screen that is being filled (the whole
// window's busy overlay is the toast overlay's). It turns only while shown.
#include <QWidget>

class Timer;

class BusyRing : public QWidget {
    Q_OBJECT
public:
    explicit BusyRing(int diameter, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    Timer* m_spin;
    int m_angle = 0;
};
