/*
 * Builds the scroll area, its body and the column together and returns plain pointers; the widgets
 * belong to the parent through Qt's ownership.
 */
#include "components/shared/dialog_scroll_body.h"
#include "components/shared/touch_scroll_behavior.h"
#include <QScrollArea>
#include <QVBoxLayout>

DialogScrollBody dialogScrollBody(QWidget* parent)
{
    DialogScrollBody d;
    d.scroll = new QScrollArea(parent);
    d.scroll->setFrameShape(QFrame::NoFrame);
    d.scroll->setWidgetResizable(true);
    d.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d.scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d.body = new QWidget(d.scroll);
    d.body->setObjectName(QStringLiteral("dialogBody"));
    d.body->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the white to the body; a bare rule would pass on to the widgets
    // inside it.
    d.body->setStyleSheet(QStringLiteral("#dialogBody { background: white; }"));
    d.col = new QVBoxLayout(d.body);
    d.scroll->setWidget(d.body);
    TouchScrollBehavior::apply(d.scroll);
    return d;
}
