#pragma once
// The cashier controller's observable state: the tabs of the main page, the current order and
// the table master order, the goods tile mode, the shop, this terminal and the signed-in clerk.
#include "common/observable.h"
#include "model/cashier_info_entity.h"
#include "model/order_entity.h"
#include "model/shop_info_entity.h"
#include "model/terminal_info_entity.h"
#include <QString>
#include <optional>

class MainState {
public:
    // Positions of the main page's tabs, set each time the main page builds its tab list; -1 when
    // the page is not there.
    int goodsTabIndex = -1;
    int tableTabIndex = -1;
    int orderTabIndex = -1;
    int netOrderTabIndex = -1;
    int memberTabIndex = -1;
    int stockTabIndex = -1;
    // The main page's current tab.
    Observable<int> tabIndex{1};

    // The current order, and the table master order it belongs to (an empty id: none).
    Observable<OrderEntity> actionOrder;
    Observable<OrderEntity> masterOrder;

    // "image" or "text".
    Observable<QString> goodsShowMode{QStringLiteral("text")};
    Observable<ShopInfoEntity> shopInfo;
    Observable<CashierInfoEntity> cashierInfo;
    // This till as bound to the shop.
    Observable<TerminalInfoEntity> terminalInfo;

    // The shop's name and the clerk's employee name, when there are.
    std::optional<QString> shopName() const { return shopInfo.get().shopName; }
    std::optional<QString> cashierName() const
    {
        const auto& snap = cashierInfo.get().employeeSnap;
        return snap ? snap->name : std::nullopt;
    }
};
