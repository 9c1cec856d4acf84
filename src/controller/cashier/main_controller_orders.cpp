// The cashier controller as the orders screens see it (OrderCashier).
#include "common/json_parse.h"
#include "common/registry.h"
#include "controller/cashier/main_controller.h"
#include "controller/orders/order_cashier.h"
#include "model/cashier_menu_entity.h"
#include "service/core/logger_service.h"
#include "utils/preference_utils.h"
#include <QPointer>

namespace {
// Adapter that answers the orders screens from a MainController it does not own. The controller
// may be destroyed while a screen still holds the adapter, so calls that need it test the guarded
// pointer first and otherwise return a default value or do nothing.
class MainOrderCashier final : public OrderCashier {
public:
    explicit MainOrderCashier(MainController* main) : m_main(main) {}

    CashierInfoEntity clerk() const override { return m_main ? m_main->state.cashierInfo.get() : CashierInfoEntity(); }
    ShopInfoEntity shop() const override { return m_main ? m_main->state.shopInfo.get() : ShopInfoEntity(); }
    TerminalInfoEntity terminal() const override { return m_main ? m_main->state.terminalInfo.get() : TerminalInfoEntity(); }
    qint64 workStartTime() const override { return PreferenceUtils::instance().getInteger(PreferencesKey::workStartTime); }

    bool clerkAuthCheck(const QString& code) const override { return m_main && m_main->clerkAuthCheck(code); }

    QCoro::Task<void> batchUpdateCheckGoods(std::vector<GoodsCartEntity> lines, bool isRefund) override
    {
        // The coroutine takes its own guarded copy and tests that, so the check and the call go
        // through the same pointer, held in the coroutine's frame.
        QPointer<MainController> main = m_main;
        if (!main)
            co_return;
        auto t = main->batchUpdateCheckGoods(std::move(lines), isRefund);
        co_await std::move(t);
    }
    SellOutStep sellOutCountsIn(const std::vector<GoodsCartEntity>& lines, bool isRefund) override
    {
        return m_main ? m_main->sellOutCountsIn(lines, isRefund) : SellOutStep();
    }
    void getWaitOrderNum() override
    {
        if (m_main)
            m_main->getWaitOrderNum();
    }
    // Taken by the cashier's tap: no upload of the batch itself, the table asked for when its
    // master order is not found.
    QCoro::Task<bool> saveSubOrder(OrderEntity batch, Together together) override
    {
        QPointer<MainController> main = m_main;
        if (!main)
            co_return false;
        SaveSubOrderArgs args;
        args.isClick = true;
        args.isSend = false;
        // The extra writes and records are carried through to the step that runs alongside the
        // batch in MainController::saveSubOrder, so they are stored with the batch and not on
        // their own.
        args.alsoWrite = std::move(together.writes);
        args.alsoPublish = std::move(together.records);
        auto t = main->saveSubOrder(std::move(batch), std::move(args));
        co_return co_await std::move(t);
    }
    QCoro::Task<void> getPosterOrder() override
    {
        QPointer<MainController> main = m_main;
        if (!main)
            co_return;
        auto t = main->getPosterOrder();
        co_await std::move(t);
    }
    bool onSellingTab() const override { return m_main && m_main->state.tabIndex.get() == m_main->state.goodsTabIndex; }
    QCoro::Task<void> showOrdersTab() override
    {
        QPointer<MainController> main = m_main;
        // A negative index means there is no orders tab to show, so the request ends without
        // switching.
        if (!main || main->state.orderTabIndex < 0)
            co_return;
        // setTabIndex can leave the current tab in place, for example when the cashier declines to
        // clear the cart, so the end of this task does not prove that the orders tab is showing.
        auto t = main->setTabIndex(main->state.orderTabIndex);
        co_await std::move(t);
    }
    QString lastSettledOrderId() const override { return m_main ? m_main->state.upOrder.get().id : QString(); }
    void clearLastSettledOrder() override
    {
        // A default order takes the place of the settled one, so lastSettledOrderId no longer
        // returns its id.
        if (m_main)
            m_main->state.upOrder = OrderEntity();
    }
    void takeKeyboardFocus() override
    {
        if (m_main)
            m_main->requestMainFocus();
    }
    // The switch and the engine read the same flag; the preference keeps it across restarts.
    bool isAutoAccept() const override { return m_main ? m_main->state.isHandle.get() : PreferenceUtils::instance().getBool(); }
    void setAutoAccept(bool on) override
    {
        if (m_main)
            m_main->state.isHandle = on;
        // Written outside the controller check, so a choice made while no controller is alive is
        // kept as well.
        PreferenceUtils::instance().saveBool(on);
    }

private:
    // Becomes null by itself when the controller is destroyed.
    QPointer<MainController> m_main;
};
} // namespace

// Prefers an implementation registered under OrderCashier and otherwise wraps the live
// MainController in a new adapter. Separate adapters agree with each other because they keep no
// state of their own. Callers must handle null, which is returned when neither exists.
std::shared_ptr<OrderCashier> OrderCashier::find()
{
    auto& reg = Registry::instance();
    // Built from an empty shared_ptr, the result has no ownership: its use count is 0 and dropping
    // the last copy deletes nothing. It is valid only as long as the registered object lives.
    if (auto* c = reg.find<OrderCashier>())
        return std::shared_ptr<OrderCashier>(std::shared_ptr<void>(), c); // the registry keeps it
    if (auto* main = MainController::find())
        return std::make_shared<MainOrderCashier>(main);
    return nullptr;
}
