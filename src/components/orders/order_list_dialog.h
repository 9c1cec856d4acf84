#pragma once
// "订单列表": orders in a list on the left and the chosen one's details (read-only) on the right.
// Either the backend's orders matching a query, page by page (a member's orders of the last 60
// days: {"memberId", "geCreatedAt"}), or a given list. It only shows;
// the functions return at once.
#include "common/json.h"
#include "common/observable.h"
#include "controller/shared/paged_list.h"
#include "model/order_entity.h"
#include <QWidget>
#include <memory>
#include <vector>

class QHBoxLayout;
class RefreshListView;

class OrderListDialog : public QWidget {
    Q_OBJECT
public:
    OrderListDialog(const QString& title, Json query, QWidget* parent = nullptr);
    OrderListDialog(const QString& title, std::vector<OrderEntity> orders, QWidget* parent = nullptr);

    Observable<std::vector<OrderEntity>> rows;
    Observable<OrderEntity> chosen;
    RefreshListView* list() const { return m_list; }
    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();

private:
    void build(const QString& title, bool paged);
    void showChosen();

    Json m_query;
    std::unique_ptr<PagedList<OrderEntity>> m_pages;
    RefreshListView* m_list = nullptr;
    QWidget* m_detail = nullptr;
    QHBoxLayout* m_detailBox = nullptr;
};

void orderListDialog(QWidget* context, Json query);
