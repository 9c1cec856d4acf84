#pragma once
// A sum collected without goods ("快捷收款"): the amount typed becomes an order without lines
// whose payable is that sum, and the checkout opens with it, where it is paid and closed like
// any counter sale.
#include "model/order_entity.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class NumKeyboard;
class QLabel;

class FastPayDialog : public QWidget {
    Q_OBJECT
public:
    explicit FastPayDialog(QWidget* parent = nullptr);
    void onKey(const QString& key);
    // The "支付" key: nothing when the amount is not above 0.
    void onEnter(double amount);
    QString amountText() const { return m_text; }
    NumKeyboard* keyboard() const { return m_keyboard; }

    // The quick-collection order of that amount, with the next serial number of the shift.
    static OrderEntity buildOrder(double amount);

private:
    QString m_text;
    QLabel* m_amount;
    NumKeyboard* m_keyboard;
};

// Completes when the dialog has closed.
QCoro::Task<void> fastPayDialog(QWidget* context);
