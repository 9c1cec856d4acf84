#pragma once
// "反结算(只能反结算当班的订单)": this shift's paid orders without refunds; a tapped order is reopened
// after a warning (a table order at its table, any other as a held order). Returns at once.
#include <QWidget>
#include <memory>
#include "controller/shared/paged_list.h"
#include "model/order_entity.h"

class RefreshListView;

class BackCheckoutDialog : public QWidget {
    Q_OBJECT
public:
    explicit BackCheckoutDialog(QWidget* parent = nullptr);
    Observable<std::vector<OrderEntity>> rows;
    RefreshListView* list() const { return m_list; }
    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    // A tap on an order: the warning, the right, then the reopening (not awaited).
    QCoro::Task<void> choose(OrderEntity order);

private:
    PagedList<OrderEntity> m_pages{rows, 20};
    RefreshListView* m_list = nullptr;
};

void backCheckoutDialog(QWidget* context);
