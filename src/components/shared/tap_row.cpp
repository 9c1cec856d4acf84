/*
 * Runs the stored callback when the mouse is released inside the widget; an empty callback is
 * skipped.
 */
#include "components/shared/tap_row.h"
#include <QMouseEvent>

TapRow::TapRow(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
}

void TapRow::mouseReleaseEvent(QMouseEvent* e)
{
    if (rect().contains(e->position().toPoint()) && m_onTap)
        m_onTap();
}
