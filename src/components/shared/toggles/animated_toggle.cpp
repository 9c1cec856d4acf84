/*
 * Draws a two-label switch and turns taps on the track into a choice. m_position holds the choice
 * and flips at once on a tap, while m_knobPos follows it between 0 and 1 as the animation runs.
 * Painting uses both: the knob's place comes from m_knobPos, but its label and colour come from
 * m_position, so they change as the slide begins, not when it ends.
 */
#include "components/shared/toggles/animated_toggle.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

AnimatedToggle::AnimatedToggle(QStringList values, std::function<void(int)> onToggle, double width, double height, double fontSize,
                               QColor backgroundColor, QColor primaryColor, bool initialPosition, QColor textColor,
                               AnimatedToggleShape shape, QWidget* parent)
    : QWidget(parent), m_values(std::move(values)), m_onToggle(std::move(onToggle)), m_knobHeight(height), m_fontSize(fontSize),
      m_background(backgroundColor), m_primary(primaryColor), m_text(textColor), m_position(initialPosition), m_shape(shape),
      m_knobPos(initialPosition ? 0 : 1), m_anim(new QVariantAnimation(this))
{
    // paintEvent reads entries 0 and 1 unchecked, so a shorter list is filled up with empty
    // labels.
    while (m_values.size() < 2)
        m_values << QString();
    // The added 8 design units leave 4 above and 4 below the knob, which knobRectAt centres
    // vertically.
    setFixedSize(int(width + 0.5), int(height + Scale::w(8) + 0.5));
    m_anim->setDuration(slideMs);
    m_anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_knobPos = v.toDouble();
        update();
    });
}

void AnimatedToggle::setOffLook(QColor offKnob)
{
    m_offKnob = offKnob;
    update();
}

QColor AnimatedToggle::knobColor() const { return !m_position && m_offKnob.isValid() ? m_offKnob : m_primary; }

QRectF AnimatedToggle::knobRect() const { return knobRectAt(m_position ? 0 : 1); }

QRectF AnimatedToggle::knobRectAt(double pos) const
{
    const double margin = Scale::w(4);
    const double kw = width() / 2.0 - Scale::w(4);
    // With a width of 200 and Scale::w(4) giving 4, kw is 96 and the travel is 96: left runs from
    // 4 to 100, and the right edge ends at 196, so both ends keep the same margin.
    const double left = margin + pos * (width() - kw - 2 * margin);
    return QRectF(left, (height() - m_knobHeight) / 2.0, kw, m_knobHeight);
}

void AnimatedToggle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool round = m_shape == AnimatedToggleShape::standard;
    const QRectF track = rect();
    const double tr = round ? qMin(m_knobHeight, track.height() / 2) : 0;
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    p.drawRoundedRect(track, tr, tr);
    const QFont f = MyThemeData::font(m_fontSize, 400, QStringLiteral("AimamaPuHuiTi"));
    p.setFont(f);
    p.setPen(QColor(0xAA000000));
    const double pad = Scale::w(20);
    p.drawText(track.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter, m_values[0]);
    p.drawText(track.adjusted(pad, 0, -pad, 0), Qt::AlignRight | Qt::AlignVCenter, m_values[1]);
    // Drawn after both track labels, so the knob covers the one it stands on and repeats the
    // chosen text itself.
    const QRectF knob = knobRectAt(m_knobPos);
    const double kr = round ? qMin(m_knobHeight, knob.height() / 2) : 0;
    p.setPen(Qt::NoPen);
    p.setBrush(knobColor());
    p.drawRoundedRect(knob, kr, kr);
    const QString label = m_position ? m_values[0] : m_values[1];
    if (!m_offKnob.isValid()) {
        p.setPen(m_text);
        p.drawText(knob, Qt::AlignCenter, label);
        return;
    }
    // the mark and the label centred together on the knob
    const double mark = m_fontSize * 0.5;
    const double gap = Scale::w(6);
    const double textWidth = QFontMetricsF(f).horizontalAdvance(label);
    const double left = knob.center().x() - (mark + gap + textWidth) / 2;
    const QRectF markRect(left, knob.center().y() - mark / 2, mark, mark);
    p.setPen(QPen(m_text, qMax(1.0, Scale::w(2))));
    p.setBrush(m_position ? QBrush(m_text) : Qt::NoBrush);
    p.drawEllipse(markRect);
    p.setPen(m_text);
    p.drawText(QRectF(markRect.right() + gap, knob.top(), textWidth + 2, knob.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
}

void AnimatedToggle::mouseReleaseEvent(QMouseEvent* e)
{
    // knobRect() is the knob's end position, so a tap during a slide is judged by where the knob
    // is going, not by where it is seen.
    if (!m_onToggle || knobRect().contains(e->position()))
        return;
    m_position = !m_position;
    m_onToggle(m_position ? 0 : 1);
    m_anim->stop();
    // Starting from the current place, not from an end, lets a tap in the middle of a slide turn
    // the knob round without a jump.
    m_anim->setStartValue(m_knobPos);
    m_anim->setEndValue(m_position ? 0.0 : 1.0);
    m_anim->start();
    update();
}
