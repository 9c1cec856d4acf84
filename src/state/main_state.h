#pragma once
// The cashier controller's observable state: the tabs of the main page, the current order and
// the table master order, the goods tile mode, the shop and the signed-in clerk.
// The orders, shop and clerk are held as their records' JSON maps until the record types are in.
#include "common/json.h"
#include "common/observable.h"
#include <QString>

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

    // The current order (the writer map of the order) and the table master order it belongs to
    // ("id" empty: none).
    Observable<Json> actionOrder{emptyOrder()};
    Observable<Json> masterOrder{emptyOrder()};

    // "image" or "text".
    Observable<QString> goodsShowMode{QStringLiteral("text")};
    Observable<Json> shopInfo{Json::object()};
    Observable<Json> cashierInfo{Json::object()};

    static Json emptyOrder();
    // Helpers over an order map.
    static QString orderId(const Json& order);
    static int cartLineCount(const Json& order);
    static int isMaster(const Json& order);
    // The shop's name, or nothing; the clerk's employee name, or nothing.
    std::optional<QString> shopName() const;
    std::optional<QString> cashierName() const;
};
