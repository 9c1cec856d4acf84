#include "components/orders/net_order_list_item_card.h"
#include "common/screen_scale.h"
#include "components/orders/order_list_item_card.h"
#include "components/orders/refunded_stamp.h"
#include "controller/orders/refund_order_builder.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

NetOrderListItemCard::NetOrderListItemCard(OrderEntity order, OnTap onTap, bool isSelected, QWidget* parent)
    : QWidget(parent), m_order(std::move(order)), m_onTap(std::move(onTap)), m_selected(isSelected)
{
    setObjectName(QStringLiteral("netOrderRow"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Scale::wi(20), Scale::wi(14), Scale::wi(20), Scale::wi(14));
    auto* left = new QVBoxLayout();
    auto* rightBox = new QWidget(this);
    rightBox->setFixedWidth(Scale::wi(200));
    auto* right = new QVBoxLayout(rightBox);
    right->setContentsMargins(0, 0, 0, 0);
    OrderListItemCard::addOrderColumn(m_order, this, left, right, rightBox);
    auto* state = OrderListItemCard::label(stateText(), rightBox, 24, m_order.isHandle == 1 ? QColor(0xFF47A447) : QColor(0xFFFF5722), 500,
                                           QStringLiteral("AimamaPuHuiTi"));
    state->setObjectName(QStringLiteral("netOrderState"));
    state->setAlignment(Qt::AlignRight);
    right->addWidget(state);
    auto* amount = OrderListItemCard::label(Utils::formatMoneyBySystem(m_order.payAmount.toDouble()), rightBox, 28, QColor(0xFF222222), 500, QStringLiteral("DIN"));
    amount->setAlignment(Qt::AlignRight);
    right->addWidget(amount);
    row->addLayout(left, 1);
    row->addWidget(rightBox);
    if (RefundOrderBuilder::isFullyRefunded(m_order)) {
        auto* stamp = new RefundedStamp(this, 26);
        stamp->move(Scale::wi(480), 0);
        stamp->raise();
    }
}

void NetOrderListItemCard::paintEvent(QPaintEvent*) { OrderListItemCard::paintRow(this, m_selected ? QColor(0xFFEEEEEE) : QColor()); }

void NetOrderListItemCard::mouseReleaseEvent(QMouseEvent* e)
{
    if (rect().contains(e->position().toPoint()) && m_onTap)
        m_onTap(m_order);
}
