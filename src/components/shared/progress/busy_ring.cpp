/*
 * Draws an open arc whose start angle a repeating timer moves on. Showing the widget starts the
 * timer and hiding it stops it, so a hidden ring causes no repaints.
 */
#include "components/shared/progress/busy_ring.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include <QPainter>

BusyRing::BusyRing(int diameter, QWidget* parent) : QWidget(parent), m_color(MyThemeData::lightThemeData().primary)
{
    setObjectName(QStringLiteral("busyRing"));
    setFixedSize(diameter, diameter);
    m_spin = Clock::current().createTimer(this);
    m_spin->setSingleShot(false);
    connect(m_spin, &Timer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 80 ms each make one turn in 960 ms.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void BusyRing::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void BusyRing::showEvent(QShowEvent*) { m_spin->start(80); }

void BusyRing::hideEvent(QHideEvent*) { m_spin->stop(); }

void BusyRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int pen = qMax(3, width() / 10);
    p.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the minus sign makes the
    // ring turn clockwise. The inset keeps the thick pen inside the widget.
    p.drawArc(rect().adjusted(pen, pen, -pen, -pen), -m_angle * 16, 270 * 16);
}
