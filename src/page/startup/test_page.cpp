/*
 * Paints the page background and, over it, a 280 by 210 grey box, centred by subtracting half its
 * size.
 */
#include "page/startup/test_page.h"
#include "common/my_theme_data.h"
#include <QPainter>

TestPage::TestPage(QWidget* parent) : QWidget(parent) { setAutoFillBackground(false); }

void TestPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), MyThemeData::lightThemeData().pageBackground);
    p.fillRect(QRectF(width() / 2.0 - 140, height() / 2.0 - 105, 280, 210), Qt::gray);
}
