#pragma once
// A cash prepayment for an occupied table ("预付"): the amount typed is stored as one prepaid
// payment row of the table's open order, and the row goes back to the table page, which adds
// it to the order. Only cash pay types are offered; a prepayment of nothing is refused.
#include "model/order_entity.h"
#include "model/pay_type_info_entity.h"
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class NumKeyboard;
class QHBoxLayout;
class QLabel;

class AdvancePaymentDialog : public QWidget {
    Q_OBJECT
public:
    AdvancePaymentDialog(OrderEntity order, std::vector<PayTypeInfoEntity> cashTypes, QWidget* parent = nullptr);

    void onKey(const QString& key);
    QCoro::Task<void> confirm();
    QString amountText() const { return m_text; }
    QString subtotalText() const;
    NumKeyboard* keyboard() const { return m_keyboard; }

    // The cash pay types of the local table, in its order.
    static QCoro::Task<std::vector<PayTypeInfoEntity>> cashPayTypes();

private:
    OrderEntity m_order;
    std::vector<PayTypeInfoEntity> m_types;
    QString m_text;
    bool m_busy = false;
    QLabel* m_subtotal;
    QLabel* m_amount;
    NumKeyboard* m_keyboard;
};

// The stored prepayment row, or nothing when the dialog was closed without one.
QCoro::Task<std::optional<OrderEntityPaymentList>> advancePaymentDialog(OrderEntity order);
