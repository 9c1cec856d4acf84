#pragma once
// Opens and closes a popup menu; both calls notify even when nothing changes.
#include <QObject>

class MessagePopupMenuController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool shown() const { return m_shown; }
    void showMenu()
    {
        m_shown = true;
        Q_EMIT changed();
    }
    void hideMenu()
    {
        m_shown = false;
        Q_EMIT changed();
    }
Q_SIGNALS:
    void changed();

private:
    bool m_shown = false;
};
