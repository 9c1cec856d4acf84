#pragma once
// The dark column at the left of the cashier screen: the shop's logo, one entry per tab of the
// main page (icon over label, the shown tab highlighted), the hand-over entry and, at the foot,
// "更多", which opens the drawer. It only shows and reports: what an entry does is the page's.
#include <QWidget>
#include <functional>
#include <vector>

class MainController;
class QLabel;
class QVBoxLayout;

class MainSideBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double designWidth = 130;

    struct Entry {
        QString name;      // object name of the entry widget
        QString label;
        unsigned glyph;
        int tabIndex;      // the tab it shows (-1: never highlighted)
        bool whiteLabel;   // the label turns white with the highlight
        bool badge;        // carries the waiting online-order count
        std::function<void()> onTap;
    };

    MainSideBar(MainController* controller, std::vector<Entry> entries, std::function<void()> onMore, QWidget* parent = nullptr);

    QWidget* entry(const QString& name) const;
    QStringList entryLabels() const;
    // The entry drawn highlighted (empty when none).
    QString highlighted() const;
    QLabel* badge() const { return m_badge; }
    QWidget* logo() const { return m_logo; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    void rebuildLogo();
    MainController* m_controller;
    std::vector<Entry> m_defs;
    std::vector<QWidget*> m_entries;
    QVBoxLayout* m_logoBox;
    QWidget* m_logo = nullptr;
    QString m_logoUrl{QStringLiteral("-")};
    QLabel* m_badge = nullptr;
};
