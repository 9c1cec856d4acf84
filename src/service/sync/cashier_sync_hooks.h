#pragma once
// What the sync engine and the socket channel ask of the cashier screen. The cashier controller
// lives in a layer above the engine, so it registers itself under this interface while the main
// screen is up (Registry::put<CashierSyncHooks>, an aliasing pointer to the controller, put while
// its route is built so that it leaves with the route); absent, the engine skips these calls.
#include "common/registry.h"
#include "model/cash_config_entity.h"
#include "model/goods_cart_entity.h"
#include "model/member_info_entity.h"
#include "model/order_entity.h"
#include "model/shop_info_entity.h"
#include "model/shop_score_config_entity.h"
#include "model/terminal_info_entity.h"
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class CashierSyncHooks {
public:
    virtual ~CashierSyncHooks() = default;
    // The registered hooks, or null while the main screen is not up.
    static CashierSyncHooks* find() { return Registry::instance().find<CashierSyncHooks>(); }

    // Reloads of the selling screen after a pushed change of its data.
    virtual void getCategoryAllList() = 0;
    virtual void getMemberLevelConfig() = 0;
    virtual void getGoodsAugment() = 0;
    virtual void getSalePromotion() = 0;
    virtual void getGoodsTimeSpanAllList() = 0;
    virtual void refreshGoodsInfo(const QString& goodsId) = 0;
    virtual void delGoodsByList(const QString& goodsId) = 0;
    // Counts an order's lines against the sell-out limits (refund: gives them back).
    virtual void batchUpdateCheckGoods(const std::vector<GoodsCartEntity>& cartList, bool isRefund) = 0;
    // Recounts the waiting online orders for the side bar's badge.
    virtual void getWaitOrderNum() = 0;
    // Merges a table's sub-order into its open master order; false after its own message.
    virtual QCoro::Task<bool> saveSubOrder(OrderEntity subOrder, bool isSend) = 0;
    // A fresh top-up order for the member.
    virtual OrderEntity initMemberChargeOrder(const MemberInfoEntity& member) = 0;
    // The member found on the backend by telephone, or none (after its own toast).
    virtual QCoro::Task<std::optional<MemberInfoEntity>> searchMemberByTelephone(QString telephone) = 0;

    // The member attached to the current order, and replacing it.
    virtual std::optional<MemberInfoEntity> attachedMember() const = 0;
    virtual void setAttachedMember(const MemberInfoEntity& member) = 0;
    // This till's terminal record as the cashier screen holds it ("isAccept": the accepting till).
    virtual std::optional<TerminalInfoEntity> terminalInfo() const = 0;
    virtual void setTerminalInfo(const TerminalInfoEntity& terminal) = 0;
    virtual void setShopInfo(const ShopInfoEntity& shop) = 0;
    virtual CashConfigEntity cashConfig() const = 0;
    virtual void setCashConfig(const CashConfigEntity& config) = 0;
    virtual void setShopScoreConfig(const ShopScoreConfigEntity& config) = 0;
    // Online orders accepted automatically (the "isHandle" switch of the main screen).
    virtual bool isAutoAccept() const = 0;
    // Sends a message to the customer-display window; false when that window is not open.
    virtual bool sendToCustomerDisplay(const QString& method, const QString& text) = 0;
    // The full sign-out.
    virtual void logout() = 0;
};
