/*
 * Paints a filled rounded rectangle behind an empty, marginless column that the dialog's own rows
 * go into.
 */
#include "components/shared/dialog_box.h"
#include "common/my_theme_data.h"
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

// A negative radius selects the shared default, while 0 gives square corners. A height of 0 or
// less leaves the height to the layout.
DialogBox::DialogBox(double width, double height, double radius, QColor fill, QWidget* parent)
    : QWidget(parent), m_radius(radius >= 0 ? radius : PublicStyle::radius()), m_fill(fill)
{
    setFixedWidth(int(width + 0.5));
    if (height > 0)
        setFixedHeight(int(height + 0.5));
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
}

void DialogBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(path, m_fill);
}
