/*
 * Paints three pulsing dots whose size follows from the clock time since construction, so a late
 * or missed repaint never slows the cycle.
 */
#include "components/checkout/bouncing_dots.h"
#include "common/clock.h"
#include <QPainter>
#include <cmath>

BouncingDots::BouncingDots(QColor color, double size, QWidget* parent)
    : QWidget(parent), m_color(color), m_start(Clock::current().nowMs())
{
    setFixedSize(int(size * 3 + 0.5), int(size + 0.5));
    m_timer = Clock::current().createTimer(this);
    m_timer->setSingleShot(false);
    connect(m_timer, &Timer::timeout, this, qOverload<>(&QWidget::update));
    m_timer->start(70);
}

void BouncingDots::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    const double d = height();
    const double phase = double((Clock::current().nowMs() - m_start) % cycleMs) / cycleMs;
    for (int i = 0; i < 3; ++i) {
        // each dot 0.16 of a cycle behind the one before it
        const double t = phase - i * 0.16;
        // The sine's negative half is cut to 0, so a dot rests at 0.4 of full size for half the
        // cycle. At phase 0.25 the first dot is at 1.0, the second near 0.72, the third at 0.4.
        const double s = 0.4 + 0.6 * std::max(0.0, std::sin((t - std::floor(t)) * 2 * M_PI));
        const double r = d / 2 * s;
        p.drawEllipse(QPointF(d * i + d / 2, d / 2), r, r);
    }
}
