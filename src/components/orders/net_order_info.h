#pragma once
// The detail panel of the online orders page: the online order picked in the list in full, with
// its actions: refuse ("退单"), print ("打印订单") and accept ("接单"), the first and the last only
// while the order waits.
#include "model/order_entity.h"
#include <QStringList>
#include <QWidget>

class QPushButton;
class QToolButton;

class NetOrderInfo : public QWidget {
    Q_OBJECT
public:
    explicit NetOrderInfo(OrderEntity order, QWidget* parent = nullptr);
    const OrderEntity& order() const { return m_order; }
    // The buttons the order offers, in their order.
    static QStringList buttonsFor(const OrderEntity& order);
    QPushButton* button(const QString& text) const;
    QToolButton* closeButton() const { return m_close; }
    QStringList texts() const;

private:
    void accept();
    void refuse();
    void print();
    OrderEntity m_order;
    QToolButton* m_close = nullptr;
};
