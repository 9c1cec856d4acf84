#pragma once
// One online order in the online orders list: its table, number, time and kind, whether it was
// taken ("已接单") or not ("未接单"), what was paid, the stamp "已退" when it is fully refunded,
// grey when it is the order shown. A tap hands the order to onTap.
#include "model/order_entity.h"
#include <QWidget>
#include <functional>

class NetOrderListItemCard : public QWidget {
    Q_OBJECT
public:
    using OnTap = std::function<void(const OrderEntity&)>;
    NetOrderListItemCard(OrderEntity order, OnTap onTap, bool isSelected, QWidget* parent = nullptr);
    const OrderEntity& order() const { return m_order; }
    QString stateText() const { return m_order.isHandle == 1 ? QStringLiteral("已接单") : QStringLiteral("未接单"); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    OrderEntity m_order;
    OnTap m_onTap;
    bool m_selected;
};
