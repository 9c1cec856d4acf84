#pragma once
// Raised on every pointer-down anywhere in the main window; the cashier controller listens to
// re-arm its auto-lock while it is registered.
#include <QObject>

class UserActivity : public QObject {
    Q_OBJECT
public:
    static UserActivity& current();
    void notify() { Q_EMIT activity(); }
Q_SIGNALS:
    void activity();
};
