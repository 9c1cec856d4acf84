#pragma once
// The card of one sub-order of a table order (a batch placed on the table, a pre-order, a refund
// or a merged table's order): its number and marks, first payment, time and amount, every dish
// line with its spec, recipe and tags, serial number, clerk, origin and remark. This is the
// read-only card of the order records ("点单记录"); it changes nothing.
#include "components/shared/rounded_panel.h"
#include "model/order_entity.h"

class SubOrderInfo : public RoundedPanel {
    Q_OBJECT
public:
    explicit SubOrderInfo(const OrderEntity& order, QWidget* parent = nullptr);
    const OrderEntity& order() const { return m_order; }
    // Every text the card shows, top to bottom (what a cashier reads).
    QStringList texts() const;

private:
    void addLine(const GoodsCartEntity& line, class QVBoxLayout* col);

    OrderEntity m_order;
};
