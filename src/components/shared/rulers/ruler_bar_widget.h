#pragma once
// One centimetre of the millimetre ruler: a numbered red long mark followed by nine grey short
// marks, LabelGeometry::kPixelsPerMm logical pixels per millimetre (not scaled with the screen). Vertically it is drawn a
// quarter turn counter-clockwise; the closing zero mark is a long mark alone.
#include <QFont>
#include <QWidget>

class QPainter;

class RulerBarWidget : public QWidget {
    Q_OBJECT
public:
    RulerBarWidget(int number, bool vertical, bool closingZero = false, QWidget* parent = nullptr);
    int number() const { return m_number; }
    // Length along the ruler: 70, 67 for centimetre 0 of the horizontal ruler, 4 for the closing zero.
    int length() const;
    // Positions of the mark lines along the unrotated row (first: the long mark).
    QList<int> markPositions() const;
    // The segment's number, on the strip's painter (strip is the strip's size): centred on the
    // long mark, moved inside the strip where it would stand over its end.
    void paintNumber(QPainter& p, const QSize& strip) const;
    static QFont numberFont();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_number;
    bool m_vertical;
    bool m_closingZero;
};
