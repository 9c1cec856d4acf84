// The cashier controller as the checkout sees it (CheckoutCashier).
#include "common/json_parse.h"
#include "common/registry.h"
#include "controller/cashier/main_controller.h"
#include "controller/checkout/checkout_cashier.h"
#include "model/cashier_menu_entity.h"
#include "service/core/logger_service.h"
#include "service/customer_display_link.h"
#include "utils/preference_utils.h"

namespace {
// Adapts the cashier controller to the interface the checkout works through, so the checkout never
// handles the controller itself. Queries copy values out of the controller's state, while the
// other calls pass the checkout's results back into it: a fresh order, sold-out counts, the last
// settled order. The adapter keeps no data of its own beyond a guarded pointer, and find() chooses
// between a registered implementation and a new adapter around the running controller.
class MainCheckoutCashier final : public CheckoutCashier {
public:
    explicit MainCheckoutCashier(MainController* main) : m_main(main) {}

    CashConfigEntity cashConfig() const override { return m_main ? m_main->cashConfig : CashConfigEntity(); }

    std::optional<QStringList> orderRights() const override
    {
        if (!m_main)
            return QStringList();
        return cashierOrderRights(m_main->state.cashierInfo.get().menuSnap);
    }

    QCoro::Task<bool> authorise(QString code) override
    {
        const auto rights = orderRights();
        // A list that contains the code settles the question without a prompt; a missing list, or
        // a filled one without the code, goes on to the controller.
        if (rights && (rights->isEmpty() || rights->contains(code)))
            co_return true;
        if (!m_main)
            co_return false;
        auto ask = m_main->authorise(code); // a manager may allow it
        co_return co_await std::move(ask);
    }

    TerminalInfoEntity terminalInfo() const override { return m_main ? m_main->state.terminalInfo.get() : TerminalInfoEntity(); }
    OrderCalcContext calcContext() override { return m_main ? m_main->calcContext() : OrderCalcContext::current(); }
    std::vector<SalePromotionEntity> promotionsInForce() const override
    {
        // The controller hands out pointers; copying the entities lets the result outlive its
        // list.
        std::vector<SalePromotionEntity> r;
        if (m_main)
            for (const SalePromotionEntity* p : m_main->getCheckSuccessSalePromotion())
                r.push_back(*p);
        return r;
    }
    std::vector<MemberLevelEntity> memberLevels() const override
    {
        std::vector<MemberLevelEntity> r;
        if (m_main)
            for (const auto& l : m_main->state.memberLevelMap.get())
                r.push_back(l);
        return r;
    }
    std::optional<ShopScoreConfigEntity> scoreRules() const override
    {
        // Read from the preferences, not the controller, so this works without one. Missing and
        // unreadable rules both come back as nullopt.
        const auto map = PreferenceUtils::instance().getMap(PreferencesKey::shopScoreConfig);
        if (!map)
            return std::nullopt;
        try {
            return ShopScoreConfigEntity::fromJson(*map);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    MemberInfoEntity currentMember() const override { return m_main ? m_main->state.memberInfo.get() : MemberInfoEntity(); }

    bool sendToCustomerDisplay(const QString& method, const QString& text) override
    {
        CustomerDisplayLink* link = m_main ? m_main->subWindow() : nullptr;
        return link && link->send(method, text);
    }

    QString currentOrderId() const override { return m_main ? m_main->state.actionOrder.get().id : QString(); }
    QCoro::Task<void> startFreshOrder() override
    {
        if (!m_main)
            co_return;
        // A local guard, because the controller may be destroyed while initOrder is awaited. The
        // member is cleared only after the fresh order is there, and only if the controller still
        // exists.
        QPointer<MainController> main = m_main;
        auto fresh = main->initOrder();
        co_await std::move(fresh);
        if (main)
            main->state.memberInfo.set(MemberInfoEntity());
    }
    QCoro::Task<void> countSoldOut(std::vector<GoodsCartEntity> lines) override
    {
        if (!m_main)
            co_return;
        auto count = m_main->batchUpdateCheckGoods(std::move(lines), false);
        co_await std::move(count);
    }
    void setLastSettledOrder(const OrderEntity& order) override
    {
        if (m_main)
            m_main->state.upOrder.set(order);
    }
    void resetCurrentLine() override
    {
        if (!m_main)
            return;
        // The selection lives in two places, the order's actionOrderGoods and actionGoods, and
        // both are emptied together so they agree. The cart lines stay.
        m_main->state.actionOrder.update([](OrderEntity& o) { o.actionOrderGoods.clear(); });
        m_main->state.actionGoods.set(GoodsCartEntity());
    }

private:
    QPointer<MainController> m_main;
};
} // namespace

std::shared_ptr<CheckoutCashier> CheckoutCashier::find()
{
    auto& reg = Registry::instance();
    // A registered cashier wins over the controller. The empty owner makes this a non-owning
    // pointer: releasing it deletes nothing, so it must not be used after the registration ends.
    if (auto* c = reg.find<CheckoutCashier>())
        return std::shared_ptr<CheckoutCashier>(std::shared_ptr<void>(), c); // the registry keeps it
    if (auto* main = MainController::find())
        return std::make_shared<MainCheckoutCashier>(main);
    return nullptr;
}
