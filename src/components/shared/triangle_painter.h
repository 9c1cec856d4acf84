#pragma once
// Fills the upper-right half of a box (corners (0,0), (W,0), (W,H)): the corner mark of the
// selectable cards.
#include <QColor>
#include <QPainterPath>

class QPainter;

class TrianglePainter {
public:
    explicit TrianglePainter(QColor color) : m_color(color) {}
    void paint(QPainter& p, QSizeF size);
    const QPainterPath& path() const { return m_path; }
    static QPainterPath outline(QSizeF size);

private:
    QColor m_color;
    QPainterPath m_path;
};
