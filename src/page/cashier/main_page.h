#pragma once
// The cashier screen of "/main": the side bar at the left, the page of the current tab over the
// background picture, and the drawer. Which pages there are follows the shop's business mode:
// the orders, online orders, members and stock pages always, then the selling page and the table
// floor ("restaurant", "munchies", "regimen") or the scanning page ("market"). The positions of
// the pages are written into the cashier state; switching goes through the controller.
#include <QPixmap>
#include <QWidget>
#include <vector>

class MainController;
class MainDrawer;
class MainSideBar;
class QStackedWidget;

class MainPage : public QWidget {
    Q_OBJECT
public:
    enum class Tab { order, netOrder, member, stock, goods, marketGoods, table };

    explicit MainPage(QWidget* parent = nullptr);

    // The page list of a business mode; an unknown mode has the pages of "restaurant".
    static std::vector<Tab> pageListFor(const QString& registerType);
    // The page built for a tab (other parts of the till put their page here).
    static QWidget* buildTab(Tab tab, QWidget* parent);

    const std::vector<Tab>& pageList() const { return m_tabs; }
    QWidget* tabPage(Tab tab) const;
    QWidget* currentTabPage() const;
    MainSideBar* sideBar() const { return m_sideBar; }
    MainDrawer* drawer() const { return m_drawer; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void writeTabIndexes();
    void showTab();

    MainController* m_controller;
    std::vector<Tab> m_tabs;
    std::vector<QWidget*> m_pages;
    MainSideBar* m_sideBar;
    QStackedWidget* m_stack;
    MainDrawer* m_drawer;
    QWidget* m_none;
    QPixmap m_background;
};
