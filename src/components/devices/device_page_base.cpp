/*
 * Loads the picture once and stretches it over the whole widget at each paint, without keeping its
 * proportions; a press that reaches the page clears the focus.
 */
#include "components/devices/device_page_base.h"
#include "components/shared/page_background.h"
#include <QApplication>
#include <QPainter>

DevicePageBase::DevicePageBase(QWidget* parent) : QWidget(parent), m_background(PageBackground::load()) {}

void DevicePageBase::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_background);
}

void DevicePageBase::mousePressEvent(QMouseEvent* e)
{
    if (QWidget* f = QApplication::focusWidget())
        f->clearFocus();
    QWidget::mousePressEvent(e);
}
