#pragma once
// The last settled order over an empty cart: its number, receivable, received and the cash change
// given, with "打印小票" (the receipt again) and "退款退单" (a refund, after the right or a
// manager's authorisation). The close mark forgets the order.
#include "components/shared/elided_label.h"
#include "model/order_entity.h"
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class MainController;
class QLabel;
class QPushButton;

class UpOrderCard : public QWidget {
    Q_OBJECT
public:
    UpOrderCard(MainController* controller, std::function<void()> onDismiss, QWidget* parent = nullptr);
    void setOrder(const OrderEntity& order);
    const OrderEntity& order() const { return m_order; }

    // Received: every payment row's received; change: the cash rows' change only.
    static double receivedOf(const OrderEntity& order);
    static double cashChangeOf(const OrderEntity& order);

    QLabel* orderNoLabel() const { return m_no; }
    QLabel* payLabel() const { return m_pay; }
    QLabel* receivedLabel() const { return m_received; }
    QLabel* changeLabel() const { return m_change; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* refundButton() const { return m_refund; }
    QWidget* closeButton() const { return m_close; }

    void print();
    QCoro::Task<void> refund();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MainController* m_controller;
    std::function<void()> m_onDismiss;
    OrderEntity m_order;
    ElidedLabel* m_no;
    QLabel* m_pay;
    QLabel* m_received;
    QLabel* m_change;
    QPushButton* m_print;
    QPushButton* m_refund;
    QWidget* m_close;
};
