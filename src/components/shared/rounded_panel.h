#pragma once
// A plain panel with rounded corners in one colour (white cards, grey tiles, coloured figure
// cards); its children lie on it.
#include <QColor>
#include <QWidget>

class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    explicit RoundedPanel(QColor fill, double radius = -1, QWidget* parent = nullptr);
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_fill;
    double m_radius;
};
