/*
 * Draws one ruler segment, a red numbered mark followed by nine grey ones or a closing mark alone,
 * and turns the same row for a vertical ruler. The constructor fixes the size from length() while
 * paintEvent takes its marks from markPositions(), so the two must agree for the marks to stay
 * evenly spaced across segments.
 */
#include "components/shared/ruler_bar_widget.h"
#include <QPainter>

RulerBarWidget::RulerBarWidget(int number, bool vertical, bool closingZero, QWidget* parent)
    : QWidget(parent), m_number(number), m_vertical(vertical), m_closingZero(closingZero)
{
    if (m_vertical)
        setFixedSize(42, length());
    else
        setFixedSize(length(), 42);
}

int RulerBarWidget::length() const
{
    if (m_closingZero)
        return 4;
    return m_number == 0 ? 67 : 70;
}

// Number 3 gives marks at 3, 10, 17 up to 66 in a length of 70, so the next segment's long mark,
// at 73, keeps the step of 7.
QList<int> RulerBarWidget::markPositions() const
{
    if (m_closingZero)
        return {3};
    QList<int> xs;
    const int longLeft = m_number == 0 ? 0 : 3;
    xs << longLeft;
    int x = longLeft + 1 + 3;
    for (int i = 0; i < 9; ++i) {
        xs << x + 3;
        x += 7;
    }
    return xs;
}

void RulerBarWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_vertical) {
        // the row turned a quarter counter-clockwise: its left end goes to the bottom
        p.translate(0, height());
        p.rotate(-90);
    }
    const QList<int> xs = markPositions();
    const QColor red(0xFFFF5252);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setWeight(QFont::Thin);
    p.setFont(f);
    for (int i = 0; i < xs.size(); ++i) {
        if (i == 0) {
            p.fillRect(QRect(xs[i], 20, 1, 20), red);
            p.setPen(red);
            p.drawText(QRect(xs[i] - 20, 2, 41, 16), Qt::AlignHCenter | Qt::AlignTop, QString::number(m_number));
        } else {
            p.fillRect(QRect(xs[i], 30, 1, 10), QColor(0xFF9E9E9E));
        }
    }
}
