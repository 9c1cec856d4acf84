/*
 * Fills a right triangle lying along the top and right edges of the given size, and keeps the last
 * painted outline for path().
 */
#include "components/shared/triangle_painter.h"
#include <QPainter>

QPainterPath TrianglePainter::outline(QSizeF s)
{
    QPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(s.width(), 0);
    p.lineTo(s.width(), s.height());
    p.closeSubpath();
    return p;
}

void TrianglePainter::paint(QPainter& p, QSizeF size)
{
    m_path = outline(size);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(m_path, m_color);
    p.restore();
}
