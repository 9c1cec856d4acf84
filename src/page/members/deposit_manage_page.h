#pragma once
// "寄存管理" ("/deposit/manage"): the shop's deposit vouchers as cards, four to a row, filtered by
// the state tabs and by a member's telephone; "寄存核销" and "新增寄存" open their dialogs, a card's
// "详情" the voucher and its "废弃" (waiting vouchers only) abandons it.
#include "model/deposit_info_entity.h"
#include <QWidget>

class CategoryTabBar;
class DepositManageController;
class QLineEdit;
class QPushButton;
class RefreshListView;

class DepositManagePage : public QWidget {
    Q_OBJECT
public:
    explicit DepositManagePage(QWidget* parent = nullptr);

    CategoryTabBar* statusTabs() const { return m_tabs; }
    QLineEdit* memberField() const { return m_member; }
    QPushButton* verifyButton() const { return m_verify; }
    QPushButton* addButton() const { return m_add; }
    RefreshListView* list() const { return m_list; }
    // The cards on show, in list order, and one by the voucher's code.
    QList<QWidget*> cards() const;
    QWidget* card(const QString& showCode) const;
    // The texts of a card, top to bottom.
    static QStringList cardTexts(QWidget* card);
    void chooseTab(int index);

private:
    QWidget* makeCard(const DepositInfoEntity& d);
    DepositManageController* m_c;
    CategoryTabBar* m_tabs;
    QLineEdit* m_member;
    QPushButton* m_verify;
    QPushButton* m_add;
    RefreshListView* m_list;
};
