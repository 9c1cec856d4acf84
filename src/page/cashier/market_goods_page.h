#pragma once
// The scanning page of the "market" mode: the order panel with the member, the bar-code field
// and its drop-down of results over the cart, the totals and the settle (or table) buttons; the
// line tools as a card of their own; the goods grid; and one column of first-level categories at
// the right edge. A view over the cashier controller, like the selling page.
#include "page/cashier/selling_totals_bar.h"
#include <QWidget>

class CategoryColumn;
class GoodsGridView;
class MainController;
class OrderCartList;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

class MarketGoodsPage : public QWidget {
    Q_OBJECT
public:
    explicit MarketGoodsPage(QWidget* parent = nullptr);

    QLineEdit* barCodeField() const { return m_field; }
    GoodsGridView* grid() const { return m_grid; }
    OrderCartList* cart() const { return m_cart; }
    QWidget* searchResults() const { return m_results; }
    QWidget* lineToolsSlot() const { return m_toolsSlot; }
    QPushButton* loginMemberButton() const { return m_login; }
    QWidget* memberRow() const { return m_memberRow; }
    QLabel* memberPhone() const { return m_memberPhone; }
    QLabel* countLine() const { return m_totals.count; }
    QToolButton* remarkButton() const { return m_totals.remark; }
    QPushButton* settleButton() const { return m_totals.settle; }
    QPushButton* confirmButton() const { return m_totals.table; }
    QToolButton* preOrderButton() const { return m_preOrder; }
    QScrollArea* categoryColumn() const;
    QPushButton* allCategories() const;
    QToolButton* scrollDownButton() const;
    QToolButton* scrollUpButton() const;
    QList<QPushButton*> categoryRows() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* buildOrderPanel();
    QWidget* buildCategoryColumn();
    void refreshOrder();
    void refreshResults();
    void refreshCategories();
    void placeResults();

    MainController* m_controller;
    QPushButton* m_login = nullptr;
    QWidget* m_memberRow = nullptr;
    QLabel* m_memberPhone = nullptr;
    QLineEdit* m_field = nullptr;
    OrderCartList* m_cart = nullptr;
    QWidget* m_cartArea = nullptr;
    QWidget* m_results = nullptr;
    QScrollArea* m_resultScroll = nullptr;
    QVBoxLayout* m_resultCol = nullptr;
    SellingPageParts::TotalsBar m_totals;
    QToolButton* m_preOrder = nullptr;
    QWidget* m_toolsSlot = nullptr;
    GoodsGridView* m_grid = nullptr;
    CategoryColumn* m_categories = nullptr;
};
