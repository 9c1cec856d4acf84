#pragma once
// A numbered page button: dark with a light number for the current page, light with a dark
// number for the others.
#include <QToolButton>

class NumberButton : public QToolButton {
    Q_OBJECT
public:
    NumberButton(int page, bool current, double radius, QColor color, double fontSize, QWidget* parent = nullptr);
    int page() const { return m_page; }
    bool isCurrent() const { return m_current; }

private:
    int m_page;
    bool m_current;
};
