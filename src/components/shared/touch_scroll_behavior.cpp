/*
 * Attaches Qt's kinetic scroller to an area's viewport and turns overshoot off in both directions,
 * so the content stops at its ends.
 */
#include "components/shared/touch_scroll_behavior.h"
#include <QAbstractScrollArea>
#include <QScroller>
#include <QScrollerProperties>

void TouchScrollBehavior::apply(QAbstractScrollArea* area)
{
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);
    // setScrollerProperties replaces the whole set, so the present properties are read first and
    // only the overshoot ones are changed.
    QScrollerProperties props = QScroller::scroller(area->viewport())->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.0);
    props.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.0);
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    QScroller::scroller(area->viewport())->setScrollerProperties(props);
}
