#pragma once
// "恢复挂起的订单": the held orders, one row each (hold time, goods names, amount); a tap on a row
// completes with that order, the close mark or a tap beside the dialog with nothing.
#include "model/order_entity.h"
#include <QWidget>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class QPushButton;

class PosterOrderListDialog : public QWidget {
    Q_OBJECT
public:
    explicit PosterOrderListDialog(std::vector<OrderEntity> orders, QWidget* parent = nullptr);
    // The row buttons, in list order.
    const std::vector<QPushButton*>& rows() const { return m_rows; }
    // The texts of a row: hold time, goods names, amount.
    static QString timeText(const OrderEntity& order);
    static QString goodsText(const OrderEntity& order);
    static QString amountText(const OrderEntity& order);

private:
    std::vector<OrderEntity> m_orders;
    std::vector<QPushButton*> m_rows;
};

QCoro::Task<std::optional<OrderEntity>> posterOrderListDialog(QWidget* context, std::vector<OrderEntity> orders);
