/*
 * Paints the marks of one ruler segment and, separately, its number. paintEvent draws the marks
 * inside the segment's own rectangle, while paintNumber expects a painter with the strip's origin
 * and adds the segment's x() and y() itself. Both take the long mark's place from markPositions().
 */
#include "components/shared/rulers/ruler_bar_widget.h"
#include "controller/labels/label_geometry.h"
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace G = LabelGeometry;

RulerBarWidget::RulerBarWidget(int number, bool vertical, bool closingZero, QWidget* parent)
    : QWidget(parent), m_number(number), m_vertical(vertical), m_closingZero(closingZero)
{
    if (m_vertical)
        setFixedSize(G::kRulerThickness, length());
    else
        setFixedSize(length(), G::kRulerThickness);
}

int RulerBarWidget::length() const
{
    if (m_closingZero)
        return 4;
    // Segment 0 starts at its long mark instead of 3 pixels before it, so it is 3 shorter and the
    // next long mark still falls 10 * G::kPixelsPerMm after it.
    return m_number == 0 ? 10 * G::kPixelsPerMm - 3 : 10 * G::kPixelsPerMm;
}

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
        x += G::kPixelsPerMm;
    }
    return xs;
}

namespace {
const QColor kRed(0xFFFF5252);
}

QFont RulerBarWidget::numberFont()
{
    QFont f;
    f.setPixelSize(12);
    f.setWeight(QFont::Thin);
    return f;
}

void RulerBarWidget::paintNumber(QPainter& p, const QSize& strip) const
{
    const QString text = QString::number(m_number);
    const QFont f = numberFont();
    const int w = QFontMetrics(f).horizontalAdvance(text) + 2;
    const int mark = markPositions().first();
    p.save();
    p.setFont(f);
    p.setPen(kRed);
    if (m_vertical) {
        // Turned like the segment: the text runs upwards, centred on the mark's height.
        const int centre = y() + height() - mark;
        // The turned text spans bottom - w to bottom, so bottom must be at least w. For the
        // closing zero at y() 0 with height 4 and mark 3, centre is 1; with w 9 the clamp moves 5
        // to 9. std::max keeps the upper bound from falling under the lower, which std::clamp does
        // not allow.
        const int bottom = std::clamp(centre + w / 2, w, std::max(w, strip.height()));
        p.translate(x(), bottom);
        p.rotate(-90);
    } else {
        const int centre = x() + mark;
        p.translate(std::clamp(centre - w / 2, 0, std::max(0, strip.width() - w)), y());
    }
    p.drawText(QRect(0, 2, w, 16), Qt::AlignHCenter | Qt::AlignTop, text);
    p.restore();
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
    for (int i = 0; i < xs.size(); ++i) {
        if (i == 0)
            p.fillRect(QRect(xs[i], 20, 1, 20), kRed);
        else
            p.fillRect(QRect(xs[i], 30, 1, 10), QColor(0xFF9E9E9E));
    }
}
