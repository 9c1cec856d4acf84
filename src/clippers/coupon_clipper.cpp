/*
 * Traces the box outline from the top left down, bending each side inward with one quadratic
 * curve.
 */
#include "clippers/coupon_clipper.h"

QPainterPath CouponClipper::getClip(QSizeF s) const
{
    const double W = s.width(), H = s.height(), a = m_offset, b = m_size;
    QPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(0, a);
    // The curve reaches half way to its control point: 26 / 1.5 gives about 8.67.
    p.quadTo(b / 1.5, a + b / 2, 0, a + b);
    p.lineTo(0, H);
    p.lineTo(W, H);
    p.lineTo(W, a + b);
    p.quadTo(W - b / 1.5, a + b / 2, W, a);
    p.lineTo(W, 0);
    p.closeSubpath();
    return p;
}
