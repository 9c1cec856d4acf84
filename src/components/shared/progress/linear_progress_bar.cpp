/*
 * Paints a rounded track and, over it, a fill whose width follows the stored fraction. Setting a
 * value clamps it and asks for a repaint only when it really changed.
 */
#include "components/shared/progress/linear_progress_bar.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include <QPainter>
#include <QPainterPath>

LinearProgressBar::LinearProgressBar(QWidget* parent) : QWidget(parent)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    m_fill = theme.primary;
    m_track = theme.primary;
    m_track.setAlphaF(0.15f);
    // At least 4 pixels, so that the bar stays visible at small scales.
    setFixedHeight(std::max(4, Scale::wi(10)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LinearProgressBar::setValue(double fraction)
{
    const double v = std::clamp(fraction, 0.0, 1.0);
    if (v == m_value)
        return;
    m_value = v;
    update();
}

QSize LinearProgressBar::sizeHint() const { return {Scale::wi(400), height()}; }

void LinearProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const double radius = r.height() / 2;
    QPainterPath track;
    track.addRoundedRect(r, radius, radius);
    p.fillPath(track, m_track);
    if (m_value <= 0)
        return;
    QPainterPath fill;
    fill.addRoundedRect(QRectF(r.left(), r.top(), r.width() * m_value, r.height()), radius, radius);
    // A very small fraction gives a fill narrower than the track's rounded end, with tighter
    // corners of its own; cutting it with the track keeps it from sticking out there.
    p.fillPath(fill.intersected(track), m_fill);
}
