/*
 * Paints a framed text turned about the widget's centre, in a square sized to hold it.
 */
#include "components/orders/refunded_stamp.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include <QPainter>

RefundedStamp::RefundedStamp(QWidget* parent, double size) : QWidget(parent), m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("refundedStamp"));
    // The frame, 2.2 by 1.3 sizes, spans about 2.53 sizes across once turned, so 2.6 leaves room
    // for it.
    const int side = Scale::wi(size * 2.6);
    setFixedSize(side, side);
}

void RefundedStamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(0xFFBA5050);
    // Moving the origin first makes the rotation, given in degrees (about 22.9), turn about the
    // middle.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(0.4 * 180.0 / 3.14159265358979);
    const double w = Scale::w(m_size * 2.2), h = Scale::w(m_size * 1.3);
    QPen pen(red);
    pen.setWidthF(Scale::w(3));
    p.setPen(pen);
    p.drawRoundedRect(QRectF(-w / 2, -h / 2, w, h), Scale::w(6), Scale::w(6));
    p.setFont(MyThemeData::font(Scale::w(m_size * 0.8), 700));
    p.drawText(QRectF(-w / 2, -h / 2, w, h), Qt::AlignCenter, text());
}
