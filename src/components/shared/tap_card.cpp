/*
 * Paints a white rounded card and emits clicked() when the mouse is released inside its rectangle.
 */
#include "components/shared/tap_card.h"
#include "common/my_theme_data.h"
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

void TapCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double r = PublicStyle::radius();
    QPainterPath card;
    card.addRoundedRect(rect(), r, r);
    // The clip stays set for decorate(), so a subclass's drawing is cut at the rounded corners
    // too.
    p.setClipPath(card);
    p.fillRect(rect(), Qt::white);
    decorate(p);
}

void TapCard::mouseReleaseEvent(QMouseEvent* e)
{
    if (rect().contains(e->pos()))
        Q_EMIT clicked();
}
