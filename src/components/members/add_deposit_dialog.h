#pragma once
// "新增寄存": the goods picker at the left (category tabs, a search box, a grid of goods tiles read
// page by page from the till's catalogue) and the new voucher at the right: the member (through
// the member picker), the months kept (1 to 12), the cart and "确认寄存". The form is the deposit
// page controller's; the dialog shows it and closes when the voucher is stored.
#include "controller/cashier/goods_tile_look.h"
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class CategoryTabBar;
class DepositManageController;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class RefreshListView;

class AddDepositDialog : public QWidget {
    Q_OBJECT
public:
    explicit AddDepositDialog(DepositManageController* controller, QWidget* parent = nullptr);

    QCoro::Task<void> chooseMember();
    QCoro::Task<void> confirm();
    CategoryTabBar* categoryTabs() const { return m_tabs; }
    QLineEdit* searchField() const { return m_search; }
    RefreshListView* goodsGrid() const { return m_grid; }
    // The tile of the goods of that name (null when not on show), and what it shows.
    QWidget* tile(const QString& name) const;
    std::optional<GoodsTileLook> tileLook(const QString& name) const;
    QPushButton* memberRow() const { return m_memberRow; }
    QLabel* memberText() const { return m_memberText; }
    QPushButton* monthChip(int months) const;
    QList<class DepositGoodsCard*> cartCards() const;
    QPushButton* confirmButton() const { return m_confirm; }

private:
    QWidget* makeTile(const GoodsInfoEntity& goods);
    void showCategories();
    void showMember();
    void showMonths();
    void showCart();
    DepositManageController* m_c;
    CategoryTabBar* m_tabs;
    QLineEdit* m_search;
    RefreshListView* m_grid;
    QPushButton* m_memberRow;
    QLabel* m_memberText;
    QList<QPushButton*> m_months;
    QWidget* m_cartBox;
    QVBoxLayout* m_cart;
    QPushButton* m_confirm;
};

QCoro::Task<void> addDepositDialog(QWidget* context);
