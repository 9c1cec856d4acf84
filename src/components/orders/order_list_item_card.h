#pragma once
// One order in a list of sales orders (the orders page, the member's orders, the back checkout):
// its table, number, time and kind on the left, its state and amount on the right, the stamp
// "已退" when it is fully refunded, grey when selected. A tap hands the order to onTap.
#include "model/order_entity.h"
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

class OrderListItemCard : public QWidget {
    Q_OBJECT
public:
    using OnTap = std::function<void(const OrderEntity&)>;
    OrderListItemCard(OrderEntity order, OnTap onTap, bool isSelected, QWidget* parent = nullptr);

    const OrderEntity& order() const { return m_order; }
    bool isSelected() const { return m_selected; }
    QString statusText() const;
    QString amountText() const;
    bool hasStamp() const;
    // The colour of an order state's label.
    static QColor statusColor(const QString& status);
    // The kind after the time, for orders taken away or collected: " [外卖订单]".
    static QString sendTypeSuffix(const QString& sendType);

    // What every order list row is made of, shared with the online orders' and the pick-up
    // check's rows: a label in the rows' fonts; the left column (the table with its icon when the
    // order has one, the number, the time and kind), which puts a blank line at the top of right
    // to keep it level; the number and time lines alone; the background, filled with fill unless
    // it is invalid, over a light line at the foot.
    static QLabel* label(const QString& text, QWidget* parent, double size, const QColor& color, int weight = 400,
                         const QString& family = QStringLiteral("微软雅黑"));
    static void addOrderColumn(const OrderEntity& order, QWidget* row, QVBoxLayout* left, QVBoxLayout* right, QWidget* rightBox);
    static void addNumberAndTime(const OrderEntity& order, QWidget* row, QVBoxLayout* left);
    static void paintRow(QWidget* row, const QColor& fill);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    OrderEntity m_order;
    OnTap m_onTap;
    bool m_selected;
    bool m_pressed = false;
    QLabel* m_status = nullptr;
    QLabel* m_amount = nullptr;
};
