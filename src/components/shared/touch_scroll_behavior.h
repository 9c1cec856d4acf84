#pragma once
// Lets a mouse (and a pen or a finger) drag a scrolling list as a finger would, with the
// platform's clamping at the ends.
class QAbstractScrollArea;

class TouchScrollBehavior {
public:
    static void apply(QAbstractScrollArea* area);
};
