#pragma once
// The order panel of the customer display: "欢迎光临" while there is no order, else the order's
// heading lines, its totals and one entry per cart line.
#include "model/order_entity.h"
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

class SubWindowOrderInfo : public QWidget {
    Q_OBJECT
public:
    explicit SubWindowOrderInfo(QWidget* parent = nullptr);
    void setOrder(const OrderEntity& order);
    // Every text shown, top to bottom (what a customer reads).
    QStringList texts() const;

    // Number texts: cut toward zero to hundredths; totals with "¥" and two decimals, line
    // figures in the short form.
    static QString totalText(double v);
    static QString shortText(double v);
    // The subtotal column of a line: "¥…", "已退" or "赠送".
    static QString subtotalText(double number, double refundNumber, double totalPrice);

private:
    void rebuild();
    OrderEntity m_order;
    QScrollArea* m_scroll;
    QWidget* m_welcome;
    QWidget* m_content = nullptr;
};
