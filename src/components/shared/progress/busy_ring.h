#pragma once
// A turning ring in the primary colour for a part of a screen that is being filled (the whole
// window's busy overlay is the toast overlay's), or, small and in another colour, in place of a
// button's caption while its request runs. It turns only while shown.
#include <QColor>
#include <QWidget>

class Timer;

class BusyRing : public QWidget {
    Q_OBJECT
public:
    explicit BusyRing(int diameter, QWidget* parent = nullptr);
    // The ring's colour (the primary colour unless set: white on a primary button).
    void setColor(const QColor& color);

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    Timer* m_spin;
    int m_angle = 0;
    QColor m_color;
};
