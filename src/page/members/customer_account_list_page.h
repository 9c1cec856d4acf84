#pragma once
// "挂帐明细" ("/customer-account"): at the left the shown customer's account entries (tick open
// ones, "去结算" settles them), at the right the customer card, the search field edited only by
// the keypad and the hardware keys, and "添加熟客". "订单详情" slides the order in from the right.
#include "model/customer_account_detail_entity.h"
#include <QWidget>

class CustomerAccountListController;
class DigitKeypad;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class RefreshListView;

class CustomerAccountListPage : public QWidget {
    Q_OBJECT
public:
    explicit CustomerAccountListPage(QWidget* parent = nullptr);
    ~CustomerAccountListPage() override;

    RefreshListView* list() const { return m_list; }
    // The row of the entry with that id, its tick box and its "订单详情".
    QWidget* entryRow(const QString& id) const;
    QCheckBox* tickBox(const QString& id) const;
    QPushButton* orderLink(const QString& id) const;
    QLabel* selectionLine() const { return m_selection; }
    QPushButton* settleButton() const { return m_settle; }
    QPushButton* addButton() const { return m_add; }
    QLabel* searchField() const { return m_search; }
    DigitKeypad* keypad() const { return m_keypad; }
    // The customer card's texts (empty while no customer is shown).
    QStringList cardTexts() const;
    bool cardShown() const;
    // The order side panel (null while closed).
    QWidget* orderPanel() const { return m_orderPanel; }
    void closeOrderPanel();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* makeRow(const CustomerAccountDetailEntity& e);
    void showCustomer();
    void showSelection();
    void showSearch();
    void openOrder(QString orderId);
    CustomerAccountListController* m_c;
    QString m_keyHandler;
    RefreshListView* m_list = nullptr;
    QLabel* m_selection = nullptr;
    QPushButton* m_settle = nullptr;
    QPushButton* m_add = nullptr;
    QLabel* m_search = nullptr;
    DigitKeypad* m_keypad = nullptr;
    QStackedWidget* m_card = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_phone = nullptr;
    QLabel* m_unsettled = nullptr;
    QLabel* m_total = nullptr;
    QWidget* m_orderPanel = nullptr;
};
