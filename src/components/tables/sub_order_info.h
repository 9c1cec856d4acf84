#pragma once
// The card of one sub-order of a table order (a batch placed on the table, a pre-order, a refund
// or a merged table's order): its number and marks, first payment, time and amount, every dish
// line with its unit, spec, recipe, set-meal dishes, tags and sales guides, serial number, clerk,
// origin and remark. On the selected-table panel it carries the actions its status allows:
// "出单" and "取消" for a pre-order, "退单" for a batch placed on the table (each only for an amount
// above 0). In the order records ("点单记录") it is read-only, with the records' shorter lines.
#include "components/shared/rounded_panel.h"
#include "model/order_entity.h"
#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;

class SubOrderInfo : public RoundedPanel {
    Q_OBJECT
public:
    enum class Use { panel, records };
    SubOrderInfo(const OrderEntity& order, Use use, QWidget* parent = nullptr);
    const OrderEntity& order() const { return m_order; }
    // Every text the card shows, top to bottom (what a cashier reads).
    QStringList texts() const;
    // The card's button of that text ("出单", "取消", "退单"), or null.
    QPushButton* button(const QString& text) const;

    // The buttons' handlers.
    QCoro::Task<void> issue();
    QCoro::Task<void> cancelPreOrder();
    QCoro::Task<void> refund();

private:
    void addLine(const GoodsCartEntity& line, QVBoxLayout* col);
    void addButtons(class QHBoxLayout* foot);

    OrderEntity m_order;
    Use m_use;
};
