/*
 * Fills the widget's whole rectangle with one colour through an antialiased rounded path. A
 * negative radius is replaced with PublicStyle::radius() once, at construction.
 */
#include "components/shared/rounded_panel.h"
#include "common/my_theme_data.h"
#include <QPainter>
#include <QPainterPath>

RoundedPanel::RoundedPanel(QColor fill, double radius, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_radius(radius < 0 ? PublicStyle::radius() : radius)
{
}

void RoundedPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(path, m_fill);
}
