#pragma once
// "点单记录": the read-only cards of a table order's sub-orders, in the order given, in a column
// a finger drags. Closed only by its close icon; it shows and returns at once.
#include "model/order_entity.h"
#include <QWidget>
#include <vector>

class DialogHeaderBar;
class SubOrderInfo;

class SubOrderListDialog : public QWidget {
    Q_OBJECT
public:
    explicit SubOrderListDialog(const std::vector<OrderEntity>& orders, QWidget* parent = nullptr);
    DialogHeaderBar* header() const { return m_header; }
    QList<SubOrderInfo*> cards() const;

private:
    DialogHeaderBar* m_header = nullptr;
};

void subOrderListDialog(QWidget* context, const std::vector<OrderEntity>& orders);
