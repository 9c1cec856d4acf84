#pragma once
// The selling page of the "restaurant", "munchies" and "regimen" modes: the order panel (serial or
// table badge, member, cart with the line tools, totals and the settle or table buttons) beside the
// goods panel (two levels of category tabs, the search box and the goods grid). A view over the
// cashier controller: every control calls it, every region follows its state.
#include "page/cashier/selling_totals_bar.h"
#include <QWidget>

class CategoryTabBar;
class GoodsGridModel;
class GoodsGridView;
class MainController;
class MessagePopupMenu;
class OrderCartList;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class GoodsPage : public QWidget {
    Q_OBJECT
public:
    explicit GoodsPage(QWidget* parent = nullptr);

    CategoryTabBar* categoryTabs() const { return m_tabs; }
    CategoryTabBar* subCategoryTabs() const { return m_subTabs; }
    MessagePopupMenu* categoryMenu() const { return m_menu; }
    QLineEdit* searchBox() const { return m_search; }
    GoodsGridView* grid() const { return m_grid; }
    OrderCartList* cart() const { return m_cart; }
    QWidget* lineToolsSlot() const { return m_toolsSlot; }
    QPushButton* serialBadge() const { return m_serial; }
    QLabel* tableBadge() const { return m_table; }
    QWidget* memberArea() const { return m_member; }
    QLabel* memberText() const { return m_memberText; }
    QLabel* amountsLine() const { return m_amounts; }
    QLabel* countLine() const { return m_totals.count; }
    QToolButton* takeawayButton() const { return m_takeaway; }
    QToolButton* remarkButton() const { return m_totals.remark; }
    QPushButton* settleButton() const { return m_totals.settle; }
    QPushButton* placeOrderButton() const { return m_totals.table; }
    QPushButton* preOrderButton() const { return m_preOrder; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildOrderPanel();
    QWidget* buildGoodsPanel();
    QWidget* buildCategoryMenu();
    void refreshOrder();
    void refreshCategories();
    void refreshSubCategories();
    void refreshMode();

    MainController* m_controller;
    CategoryTabBar* m_tabs = nullptr;
    CategoryTabBar* m_subTabs = nullptr;
    MessagePopupMenu* m_menu = nullptr;
    QLineEdit* m_search = nullptr;
    GoodsGridModel* m_model = nullptr;
    GoodsGridView* m_grid = nullptr;
    OrderCartList* m_cart = nullptr;
    QWidget* m_toolsSlot = nullptr;
    QPushButton* m_serial = nullptr;
    QLabel* m_table = nullptr;
    QWidget* m_member = nullptr;
    QLabel* m_memberText = nullptr;
    QToolButton* m_memberIcon = nullptr;
    QLabel* m_amounts = nullptr;
    SellingPageParts::TotalsBar m_totals;
    QToolButton* m_takeaway = nullptr;
    QPushButton* m_preOrder = nullptr;
};
