#pragma once
// The cashier controller's observable state: the tabs of the main page, the categories and goods
// shown, the current order, the table master order and the last settled order, the held orders,
// the member on the order, the shop, this terminal and the signed-in clerk, and the lookup maps
// that selling needs (quantities per goods, member levels, sell-out remainders, time-span prices).
// Views listen to the fields; every change of the current order goes through actionOrder.
#include "common/observable.h"
#include "model/cashier_info_entity.h"
#include "model/goods_cart_entity.h"
#include "model/goods_category_info_entity.h"
#include "model/goods_info_entity.h"
#include "model/goods_time_span_show_entity.h"
#include "model/member_info_entity.h"
#include "model/member_level_entity.h"
#include "model/order_entity.h"
#include "model/sale_promotion_entity.h"
#include "model/shop_info_entity.h"
#include "model/terminal_info_entity.h"
#include "model/update_version_info_entity.h"
#include <QMap>
#include <QString>
#include <optional>
#include <vector>

class MainState {
public:
    // Positions of the main page's tabs, set each time the main page builds its tab list; -1 when
    // the page is not there.
    int goodsTabIndex = 0;
    int tableTabIndex = 0;
    int orderTabIndex = 0;
    int netOrderTabIndex = 0;
    int memberTabIndex = 0;
    int stockTabIndex = 0;
    // The main page's current tab.
    Observable<int> tabIndex{1};

    // First-level categories, and the chosen first and second level (an empty category: all).
    Observable<std::vector<GoodsCategoryInfoEntity>> categoryList;
    Observable<GoodsCategoryInfoEntity> actionCategory;
    Observable<GoodsCategoryInfoEntity> actionSubCategory;
    // The goods tiles of the selling page, and the results under the scanning page's search box.
    Observable<std::vector<GoodsInfoEntity>> goodsList;
    Observable<std::vector<GoodsInfoEntity>> searchGoodsList;

    // The current order; the table master order it belongs to (an empty id: none); the last
    // settled order, shown beside the cart.
    Observable<OrderEntity> actionOrder;
    Observable<OrderEntity> masterOrder;
    Observable<OrderEntity> upOrder;
    // Held orders as stored.
    Observable<std::vector<OrderEntity>> posterOrderList;
    // The member on the current order (no id: none).
    Observable<MemberInfoEntity> memberInfo;

    // "image" or "text".
    Observable<QString> goodsShowMode{QStringLiteral("text")};
    Observable<ShopInfoEntity> shopInfo;
    // This till as bound to the shop ("isAccept": the till that takes pushed orders).
    Observable<TerminalInfoEntity> terminalInfo;
    Observable<CashierInfoEntity> cashierInfo;
    Observable<UpdateVersionInfoEntity> updateVersionInfo;

    // Every sales promotion of the local table, in table order.
    std::vector<SalePromotionEntity> salePromotionList;
    // Quantities already on the table master order, by goods id.
    QMap<QString, double> baseGoodsNumber;
    // Quantity of each goods in the cart plus baseGoodsNumber (the tiles' badges).
    Observable<QMap<QString, double>> goodsNumberMap;
    Observable<QMap<QString, MemberLevelEntity>> memberLevelMap;
    Observable<QString> cashMode;
    // The current cart line (an empty id: none).
    Observable<GoodsCartEntity> actionGoods;
    // Hardware digits go to the keypads of the member top-up dialogs.
    Observable<bool> keyboardInput{true};
    // Pushed online orders are handled at this till.
    Observable<bool> isHandle{true};
    Observable<int> waitOrderNum{0};
    // Goods under a sell-out limit and what may still be sold of them.
    Observable<QMap<QString, double>> checkGoodsMap;
    // Time-span prices in force, by category id or spuCode.
    Observable<QMap<QString, GoodsTimeSpanShowRelationSnap>> timeSpanPriceMap;

    // The shop's name and the clerk's employee name, when there are.
    std::optional<QString> shopName() const { return shopInfo.get().shopName; }
    std::optional<QString> cashierName() const
    {
        const auto& snap = cashierInfo.get().employeeSnap;
        return snap ? snap->name : std::nullopt;
    }
};
