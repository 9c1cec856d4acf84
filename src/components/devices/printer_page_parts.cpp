/*
 * Builds widgets with one common look for the printer set-up pages; the caller places them in a
 * layout and connects them.
 */
#include "components/devices/printer_page_parts.h"
#include "common/screen_scale.h"
#include "components/shared/touch_scroll_behavior.h"
#include <QPushButton>
#include <QScrollArea>

QPushButton* PrinterPageParts::outlinedButton(const QString& text, const QString& objectName, int heightUnits, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // A press does not take the focus from a field being typed in.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(Scale::hi(heightUnits));
    b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #187EAD; border-radius: %1px; background: white; color: #187EAD; font-size: %2px; }")
                         .arg(Scale::wi(8))
                         .arg(int(Scale::sp(26))));
    return b;
}

QScrollArea* PrinterPageParts::scroll(QWidget* content, const QString& objectName, QWidget* parent)
{
    auto* s = new QScrollArea(parent);
    s->setObjectName(objectName);
    s->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width and grows downwards. With the horizontal bar switched
    // off, content whose minimum width is larger has no bar to reach the rest.
    s->setWidgetResizable(true);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    s->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The area takes ownership of the content and deletes it with itself.
    s->setWidget(content);
    TouchScrollBehavior::apply(s);
    return s;
}
