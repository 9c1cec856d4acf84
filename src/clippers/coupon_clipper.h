#pragma once
// The coupon outline: a rectangle with a notch cut into each side, from notchOffset below the
// top, notchSize high, each reaching notchSize / 3 into the box. Used as a clip path or a mask.
#include <QPainterPath>
#include <QSizeF>

class CouponClipper {
public:
    CouponClipper(double notchOffset = 40, double notchSize = 26) : m_offset(notchOffset), m_size(notchSize) {}
    QPainterPath getClip(QSizeF size) const;
    // Every new clipper clips anew.
    bool shouldReclip(const CouponClipper* old) const { return old != this; }
    double notchOffset() const { return m_offset; }
    double notchSize() const { return m_size; }

private:
    double m_offset;
    double m_size;
};
