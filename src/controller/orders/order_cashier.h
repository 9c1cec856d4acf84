#pragma once
// What the orders screens need of the cashier screen: the signed-in clerk, the shop and this
// till, the shift start, the clerk's rights, the sell-out counts, the waiting-order badge, a table
// batch merged into its table, the held orders, the main screen's tabs, the last settled order
// and the keyboard focus of the selling screen. The cashier controller stands behind it
// (main_controller_orders.cpp); tests put a stand-in into the registry instead.
#include "controller/goods/sell_out_step.h"
#include "model/cashier_info_entity.h"
#include "model/goods_cart_entity.h"
#include "model/order_entity.h"
#include "model/shop_info_entity.h"
#include "model/sync_data_info_entity.h"
#include "model/terminal_info_entity.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>
#include <qcoro/qcorotask.h>

class SqlConnection;

class OrderCashier {
public:
    virtual ~OrderCashier() = default;
    // The registered stand-in, else the cashier controller's, else null.
    static std::shared_ptr<OrderCashier> find();

    virtual CashierInfoEntity clerk() const = 0;
    virtual ShopInfoEntity shop() const = 0;
    virtual TerminalInfoEntity terminal() const = 0;
    // Start of the running shift, ms.
    virtual qint64 workStartTime() const = 0;
    // The clerk's order rights hold the code ("cancel", "refund", "refundSub", "backCheckout").
    virtual bool clerkAuthCheck(const QString& code) const = 0;
    // Gives quantities back to the sell-out limits (isRefund) or takes them off.
    virtual QCoro::Task<void> batchUpdateCheckGoods(std::vector<GoodsCartEntity> lines, bool isRefund) = 0;
    // The same as a step of the caller's transaction (see SellOutStep).
    virtual SellOutStep sellOutCountsIn(const std::vector<GoodsCartEntity>& lines, bool isRefund) = 0;
    // Recounts the waiting online orders for the side bar's badge.
    virtual void getWaitOrderNum() = 0;
    // What goes into the batch's own transaction besides the batch: writes (that throw to refuse
    // the whole) and records published after the batch's.
    struct Together {
        std::function<void(SqlConnection&)> writes;
        std::vector<SyncDataInfoEntity> records;
    };
    // Merges an online table batch into its table's open order, asking the cashier for the table
    // when it is not found, with together in the same transaction; false after its own message
    // or when the cashier cancels (then nothing of together was written either).
    virtual QCoro::Task<bool> saveSubOrder(OrderEntity batch, Together together) = 0;
    // Reloads the selling screen's held orders.
    virtual QCoro::Task<void> getPosterOrder() = 0;
    // The main screen shows its selling tab.
    virtual bool onSellingTab() const = 0;
    virtual QCoro::Task<void> showOrdersTab() = 0;
    // The order on the selling screen's previous-order card, and clearing that card.
    virtual QString lastSettledOrderId() const = 0;
    virtual void clearLastSettledOrder() = 0;
    // The selling screen takes the keyboard (and so the bar-code scanner) again.
    virtual void takeKeyboardFocus() = 0;
    // Pushed online orders are accepted as they arrive (the switch of the online orders page,
    // kept across restarts).
    virtual bool isAutoAccept() const = 0;
    virtual void setAutoAccept(bool on) = 0;
};
