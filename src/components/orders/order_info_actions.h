#pragma once
// The action bar under the order detail panel of the orders page: pay, order more, cancel, the
// table's sub-orders, reprint the receipt or the kitchen tickets, refund, each shown for the
// orders it applies to.
#include "model/order_entity.h"
#include <QStringList>
#include <QWidget>

class QPushButton;

class OrderInfoActions : public QWidget {
    Q_OBJECT
public:
    explicit OrderInfoActions(OrderEntity order, QWidget* parent = nullptr);
    // The buttons an order offers, in their order (the two pay buttons both read "结算").
    static QStringList buttonsFor(const OrderEntity& order);
    QPushButton* button(const QString& text) const;

private:
    void subOrders();
    void pay();
    void orderMore();
    void cancel();
    void refund();
    OrderEntity m_order;
};
