/*
 * Lays ruler segments end to end in a scroll area without scroll bars. The constructor builds the
 * segments, sizes an inner widget to their summed length and filters its events. Painting is
 * split: paintEvent handles the viewport's ground and edge line, eventFilter the numbers on the
 * inner widget, and the segments their own marks.
 */
#include "components/shared/rulers/ruler_widget.h"
#include "components/shared/rulers/ruler_bar_widget.h"
#include "controller/labels/label_geometry.h"
#include <QBoxLayout>
#include <QEvent>
#include <QPainter>

namespace G = LabelGeometry;

RulerWidget::RulerWidget(QColor backgroundColor, Qt::Orientation axis, QWidget* parent) : QScrollArea(parent), m_axis(axis), m_background(backgroundColor)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget();
    inner->setAutoFillBackground(false);
    const bool vertical = axis == Qt::Vertical;
    auto* lay = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, inner);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    if (!vertical) {
        for (int i = 0; i < 20; ++i)
            m_bars << new RulerBarWidget(i, false, false, inner);
    } else {
        // The row 20 .. 1 and the closing zero, turned so that the zero comes to the top.
        for (int n = 20; n >= 1; --n)
            m_bars << new RulerBarWidget(n, true, false, inner);
        m_bars << new RulerBarWidget(0, true, true, inner);
    }
    if (vertical) {
        // m_bars holds 20 down to 1 and then the zero, so walking it backwards puts the zero on
        // top. With its length of 4 and its mark at 3, the zero's mark lies exactly 10 *
        // G::kPixelsPerMm above that of segment 1.
        for (auto it = m_bars.rbegin(); it != m_bars.rend(); ++it)
            lay->addWidget(*it);
    } else {
        for (auto* b : m_bars)
            lay->addWidget(b);
    }
    // A scroll area does not resize its widget by default, so the size is set here, once m_bars is
    // filled, because contentLength() sums the segments.
    inner->setFixedSize(vertical ? G::kRulerThickness : contentLength(), vertical ? contentLength() : G::kRulerThickness);
    setWidget(inner);
    inner->installEventFilter(this);
    viewport()->setAutoFillBackground(false);
    if (vertical) {
        setFixedWidth(G::kRulerThickness);
        setMaximumHeight(contentLength());
    } else {
        setFixedHeight(G::kRulerThickness);
        setMaximumWidth(contentLength());
    }
}

bool RulerWidget::eventFilter(QObject* o, QEvent* e)
{
    // The segments paint their marks after this, each in its own rectangle; the numbers, which
    // stand beside the marks, are the strip's.
    if (o == widget() && e->type() == QEvent::Paint) {
        QPainter p(widget());
        for (RulerBarWidget* b : m_bars)
            b->paintNumber(p, widget()->size());
    }
    return QScrollArea::eventFilter(o, e);
}

int RulerWidget::contentLength() const
{
    int n = 0;
    for (auto* b : m_bars)
        n += b->length();
    return n;
}

void RulerWidget::paintEvent(QPaintEvent* e)
{
    {
        // Paint events of the viewport arrive in this method, so the painter has to open on
        // viewport() and not on this.
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), m_background);
        p.setPen(QPen(QColor(0xFFE0E0E0), 0.5));
        if (m_axis == Qt::Horizontal)
            p.drawLine(QPointF(0, viewport()->height() - 0.25), QPointF(viewport()->width(), viewport()->height() - 0.25));
        else
            p.drawLine(QPointF(viewport()->width() - 0.25, 0), QPointF(viewport()->width() - 0.25, viewport()->height()));
    }
    QScrollArea::paintEvent(e);
}
