#pragma once
// A millimetre ruler along the top (horizontal, centimetres 0 to 19) or the left edge
// (vertical, 0 at the top to 20) of a drawing area, LabelGeometry::kRulerThickness logical pixels thick.
// The centimetre numbers are drawn over the segments, centred on their marks and kept inside the
// strip, so that none is cut at a segment's edge ("10" over two segments, "0" at the strip's end).
#include <QList>
#include <QScrollArea>

class RulerBarWidget;

class RulerWidget : public QScrollArea {
    Q_OBJECT
public:
    explicit RulerWidget(QColor backgroundColor, Qt::Orientation axis = Qt::Horizontal, QWidget* parent = nullptr);
    const QList<RulerBarWidget*>& scaleWidgetList() const { return m_bars; }
    Qt::Orientation axis() const { return m_axis; }
    int contentLength() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QList<RulerBarWidget*> m_bars;
    Qt::Orientation m_axis;
    QColor m_background;
};
