#pragma once
// A payment step charged to an on-account customer, found by the customer's complete phone
// number: first the search, then the customer with the amount and the account's open totals,
// confirmed with "确认". The step is recorded as a local payment; the order then carries the
// customer's id.
#include "model/customer_info_entity.h"
#include "model/order_entity.h"
#include "service/pay_callback.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class DialogHeaderBar;
class NumKeyboard;
class QLabel;
class QPushButton;
class QStackedWidget;

class UserAccountingDialog : public QWidget {
    Q_OBJECT
public:
    UserAccountingDialog(OrderEntityPaymentList row, PayCallback callback, QWidget* parent = nullptr);
    ~UserAccountingDialog() override;

    void onKey(const QString& key);
    QCoro::Task<void> lookUp();
    QCoro::Task<void> confirm();
    const OrderEntityPaymentList& row() const { return m_row; }
    QString phoneText() const { return m_phone; }
    bool isConfirming() const;
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    NumKeyboard* keyboard() const { return m_keyboard; }

private:
    void showCustomer();
    OrderEntityPaymentList m_row;
    PayCallback m_callback;
    CustomerInfoEntity m_customer;
    QString m_phone;
    QString m_keyHandler;
    bool m_busy = false;
    DialogHeaderBar* m_header;
    QStackedWidget* m_panels;
    QLabel* m_phoneLabel;
    QLabel* m_name;
    QLabel* m_open;
    QLabel* m_count;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
    NumKeyboard* m_keyboard;
};

// The row after the dialog closed: with authCode (the customer's id) and tradeNumber (its name)
// when a charge was confirmed.
QCoro::Task<OrderEntityPaymentList> userAccountingPaymentDialog(OrderEntityPaymentList row, PayCallback callback);
