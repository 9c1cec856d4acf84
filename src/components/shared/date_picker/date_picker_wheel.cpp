/*
 * Draws a vertical list at a pixel offset and lets mouse and scroll wheel move it. Input goes
 * through setOffset(), which clamps and tells onScroll; the end of a gesture goes through idle(),
 * which tells onIdle. The wheel doesn't snap by itself: the owner answers onIdle by calling
 * animateTo() with the offset of a whole entry. Any new press or wheel step stops a running snap
 * first, so the two don't fight over m_offset.
 */
#include "components/shared/date_picker/date_picker_wheel.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

DatePickerWheel::DatePickerWheel(double itemExtent, QWidget* parent) : QWidget(parent), m_extent(itemExtent), m_anim(new QVariantAnimation(this))
{
    setFixedSize(Scale::wi(134), Scale::wi(400));
    m_anim->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_offset = v.toDouble();
        if (onScroll)
            onScroll(m_offset);
        update();
    });
}

// Leaves the offset alone, so a caller that shortens the list has to bring it back within
// maxOffset().
void DatePickerWheel::setEntries(const QStringList& entries)
{
    m_entries = entries;
    update();
}

// The last entry's offset: 12 entries of 100 give 1100. An empty list gives 0, not a negative
// range.
double DatePickerWheel::maxOffset() const { return qMax(0.0, (m_entries.size() - 1) * m_extent); }

void DatePickerWheel::setOffset(double offset)
{
    m_offset = qBound(0.0, offset, maxOffset());
    if (onScroll)
        onScroll(m_offset);
    update();
}

void DatePickerWheel::idle()
{
    // Deferred to the next turn of the event loop, so the owner's handler runs after the mouse or
    // wheel event is done. The callback is tested again because it may have been cleared by then.
    if (onIdle)
        QTimer::singleShot(0, this, [this] {
            if (onIdle)
                onIdle();
        });
}

int DatePickerWheel::indexForOffset(double offset, double itemExtent)
{
    // With entries of 100, offset 249 gives 2 and 250 gives 3.
    const double q = offset / itemExtent;
    const double whole = std::trunc(q);
    return int(whole) + (q - whole >= 0.5 ? 1 : 0);
}

int DatePickerWheel::durationMs(double distance, double itemExtent) { return int(std::abs(distance) / itemExtent * 1000); }

bool DatePickerWheel::isAnimating() const { return m_anim->state() == QAbstractAnimation::Running; }

void DatePickerWheel::animateTo(double target)
{
    const int ms = durationMs(target - m_offset, m_extent);
    m_anim->stop();
    // Distances under a thousandth of an entry truncate to 0 ms and are set directly. Stopping the
    // old animation first keeps it from overwriting the new position.
    if (ms <= 0) {
        setOffset(target);
        return;
    }
    m_anim->setDuration(ms);
    m_anim->setStartValue(m_offset);
    m_anim->setEndValue(target);
    m_anim->start();
}

void DatePickerWheel::mousePressEvent(QMouseEvent* e)
{
    m_anim->stop();
    m_dragging = true;
    m_pressY = e->position().y();
    m_pressOffset = m_offset;
}

void DatePickerWheel::mouseMoveEvent(QMouseEvent* e)
{
    // Measured from the press rather than from the last move, so a drag past either end has to
    // come back the same distance before the list moves again.
    if (m_dragging)
        setOffset(m_pressOffset - (e->position().y() - m_pressY));
}

void DatePickerWheel::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    idle();
}

void DatePickerWheel::wheelEvent(QWheelEvent* e)
{
    m_anim->stop();
    // An angle delta of 120, one notch of a usual mouse wheel, moves the list by one entry; a
    // positive delta goes towards the start.
    setOffset(m_offset - e->angleDelta().y() / 120.0 * m_extent);
    idle();
}

void DatePickerWheel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    const double pad = Scale::w(150);
    p.setFont(MyThemeData::font(Scale::w(32)));
    p.setPen(QColor(0xFF333333));
    for (int i = 0; i < m_entries.size(); ++i) {
        // At offset i * m_extent entry i starts exactly at the padding, on the upper edge of the
        // middle band. With unscaled sizes, entry 2 at offset 200 is drawn at 150.
        const double top = pad + i * m_extent - m_offset;
        if (top + m_extent < 0 || top > height())
            continue;
        p.drawText(QRectF(0, top, width(), m_extent), Qt::AlignCenter, m_entries[i]);
    }
    const QColor line(0xFFDCDCDC);
    p.fillRect(QRectF(0, pad, width(), Scale::w(4)), line);
    p.fillRect(QRectF(0, height() - pad - Scale::w(4), width(), Scale::w(4)), line);
    // The fades go on after the text so that they cover it: solid white for the outer 30% of the
    // padding, clear from 90% on towards the band.
    QLinearGradient top(0, 0, 0, pad);
    top.setColorAt(0.3, QColor(255, 255, 255, 255));
    top.setColorAt(0.9, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, width(), pad), top);
    QLinearGradient bottom(0, height(), 0, height() - pad);
    bottom.setColorAt(0.3, QColor(255, 255, 255, 255));
    bottom.setColorAt(0.9, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, height() - pad, width(), pad), bottom);
}
