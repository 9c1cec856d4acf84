#pragma once
// What the checkout needs of the cashier screen: the cash-desk settings, the clerk's rights,
// this till, the promotions in force, the customer display, and after a sale the fresh current
// order, the sell-out counts and the last settled order. The cashier controller stands behind
// it (MainCheckoutCashier); tests put a stand-in into the registry instead.
#include "model/cash_config_entity.h"
#include "model/goods_cart_entity.h"
#include "model/member_info_entity.h"
#include "model/member_level_entity.h"
#include "model/order_entity.h"
#include "model/sale_promotion_entity.h"
#include "model/shop_score_config_entity.h"
#include "model/terminal_info_entity.h"
#include "utils/order_calc/order_calc_context.h"
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class CheckoutCashier {
public:
    virtual ~CheckoutCashier() = default;
    // The registered stand-in, else the cashier controller's, else null.
    static std::shared_ptr<CheckoutCashier> find();

    virtual CashConfigEntity cashConfig() const = 0;
    // The clerk's order rights ("Cashier" / "sales" / "order"); an empty list permits everything,
    // rights that cannot be read (nullopt) permit nothing.
    virtual std::optional<QStringList> orderRights() const = 0;
    // The right, or else a manager's authorisation.
    virtual QCoro::Task<bool> authorise(QString code) = 0;
    virtual TerminalInfoEntity terminalInfo() const = 0;
    // Decimals, now and the promotions in force.
    virtual OrderCalcContext calcContext() = 0;
    // The promotions in force now, in their stored order.
    virtual std::vector<SalePromotionEntity> promotionsInForce() const = 0;
    virtual std::vector<MemberLevelEntity> memberLevels() const = 0;
    // The shop's points rules (none when never loaded).
    virtual std::optional<ShopScoreConfigEntity> scoreRules() const = 0;
    // The member chosen on the selling screen (no id: none).
    virtual MemberInfoEntity currentMember() const = 0;
    // The customer-display window, when open: false when there is none.
    virtual bool sendToCustomerDisplay(const QString& method, const QString& text) = 0;

    // The id of the selling screen's current order.
    virtual QString currentOrderId() const = 0;
    // A fresh empty current order, without member.
    virtual QCoro::Task<void> startFreshOrder() = 0;
    // Lowers the sell-out remainders by the sold lines.
    virtual QCoro::Task<void> countSoldOut(std::vector<GoodsCartEntity> lines) = 0;
    // The order shown as the last settled one.
    virtual void setLastSettledOrder(const OrderEntity& order) = 0;
    // The checkout closed: the selling screen's current line is unselected and its order
    // announced again.
    virtual void resetCurrentLine() = 0;
};
