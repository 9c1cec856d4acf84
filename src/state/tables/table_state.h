#pragma once
// The table floor's observable state: the tables shown after the state and area filters, the
// areas, the counts by state, the selected table with its open master order, pre-orders,
// sub-orders and chosen dish line, the panel's tab, and the totals of the open table orders.
// The floor page, its tiles and the selected-table panel listen to these fields.
#include "common/observable.h"
#include "model/area_info_entity.h"
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include <QString>
#include <vector>

class TableState {
public:
    // The panel's order tabs (fixed indexes).
    static constexpr int tabLines = 0;      // "已下订单"
    static constexpr int tabSubOrders = 1;  // "订单记录"
    static constexpr int tabPreOrders = 2;  // "预点订单"
    static constexpr int tabMore = 3;       // "更多功能"

    Observable<std::vector<TableInfoEntity>> tableList;
    Observable<std::vector<AreaInfoEntity>> areaList;
    // Id of the chosen area (empty: all) and the state filter (empty, "closed", "opening",
    // "subscribe").
    Observable<QString> actionArea;
    Observable<QString> actionTableStatus;
    // Tables by state, over every table (the filters leave them alone).
    Observable<int> openingCount{0};
    Observable<int> closedCount{0};
    Observable<int> subscribeCount{0};

    // The selected table (no id: none), its open master order (empty id: none), its sub-orders
    // (newest first), its waiting pre-orders, and the dish line chosen in the panel (empty id:
    // none).
    Observable<TableInfoEntity> actionTable;
    Observable<OrderEntity> actionOrder;
    Observable<bool> subOrderLoading{false};
    Observable<std::vector<OrderEntity>> subOrderList;
    Observable<std::vector<OrderEntity>> subscribeOrderList;
    Observable<GoodsCartEntity> actionGoods;
    // The panel's order tab.
    Observable<int> orderTabIndex{tabLines};

    // Open table orders and the sum of their payable amounts.
    Observable<int> waitOrderCount{0};
    Observable<double> waitOrderAmount{0.0};

    bool hasSelection() const { return actionTable.get().id.has_value() && !actionTable.get().id->isEmpty(); }
    QString selectedId() const { return actionTable.get().id.value_or(QString()); }
};
