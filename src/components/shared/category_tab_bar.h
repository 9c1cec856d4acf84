#pragma once
// A scrollable row of tabs ("全部" and one per category) that any pointer can drag: the chosen tab
// in black and larger, or, in the boxed style of the second level, on a tinted box. It shows the
// tabs and reports taps; which tab is chosen is the owner's state.
#include <QScrollArea>
#include <QStringList>
#include <functional>

class QHBoxLayout;
class QPushButton;

class CategoryTabBar : public QScrollArea {
    Q_OBJECT
public:
    enum class Style { underline, boxed };
    CategoryTabBar(Style style, double height, QWidget* parent = nullptr);

    void setTabs(const QStringList& labels);
    void setCurrent(int index);
    int current() const { return m_current; }
    QStringList labels() const { return m_labels; }
    QPushButton* tab(int index) const;
    // Brings the tab into view (the category pop-up moves the bar to its choice).
    void showTab(int index);

Q_SIGNALS:
    void tapped(int index);

private:
    void restyle();
    Style m_style;
    double m_height;
    QWidget* m_row;
    QHBoxLayout* m_lay;
    QList<QPushButton*> m_tabs;
    QStringList m_labels;
    int m_current = 0;
};
