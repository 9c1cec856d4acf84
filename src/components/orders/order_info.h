#pragma once
// The detail panel of one saved order: kind, numbers, people and times, amounts, payments and
// refunds, every line with its quantities, options and tags, the address and the discounts. With
// showActions (the orders page) it has a close button and the action bar under the body; read-only
// elsewhere (the member's orders, the wallet records, the on-account customers page). It changes
// nothing itself; its creator rebuilds it when the order changes.
#include "model/order_entity.h"
#include <QWidget>

class QVBoxLayout;
class QToolButton;

class OrderInfo : public QWidget {
    Q_OBJECT
public:
    OrderInfo(OrderEntity order, bool showActions, QWidget* parent = nullptr);
    const OrderEntity& order() const { return m_order; }
    QToolButton* closeButton() const { return m_close; }
    // Every text the panel shows, top to bottom (for the tests and the customer display).
    QStringList texts() const;

    // "3项(数量:4.5)": the lines and what is left of their quantities.
    static QString goodsSummary(const OrderEntity& order);
    // The shop's money form: the currency sign and the amount with the shop's decimals.
    static QString money(double amount);

private:
    void buildHeader(QVBoxLayout* col);
    void buildBody(QVBoxLayout* col);
    void buildLine(QVBoxLayout* col, const GoodsCartEntity& line);

    OrderEntity m_order;
    bool m_showActions;
    QToolButton* m_close = nullptr;
};
