#pragma once
// The current page of a page bar; setting it notifies the bar's parts.
#include <QObject>

class NumberPageService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int currentPage() const { return m_page; }
    void setCurrentPage(int p)
    {
        m_page = p;
        Q_EMIT changed();
    }
Q_SIGNALS:
    void changed();

private:
    int m_page = 1;
};
