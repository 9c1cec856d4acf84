#pragma once
// A thin bar filled to a fraction (0 to 1) in the theme's primary colour over a light track.
#include <QColor>
#include <QWidget>

class LinearProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit LinearProgressBar(QWidget* parent = nullptr);
    void setValue(double fraction);
    double value() const { return m_value; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_value = 0.0;
    QColor m_fill;
    QColor m_track;
};
