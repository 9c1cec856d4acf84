// The cashier controller as the orders screens see it (OrderCashier).
#include "common/registry.h"
#include "common/json_parse.h"
#include "controller/main_controller.h"
#include "controller/order_cashier.h"
#include "model/cashier_menu_entity.h"
#include "service/core/logger_service.h"
#include "utils/preference_utils.h"
#include <QPointer>

namespace {
// Stands in when the registry holds no OrderCashier of its own. It keeps only a QPointer to the
// main controller, so holding it does not keep that controller alive. Once the controller is gone,
// clerk, shop and terminal come back as default entities.
class MainOrderCashier final : public OrderCashier {
public:
    explicit MainOrderCashier(MainController* main) : m_main(main) {}

    CashierInfoEntity clerk() const override { return m_main ? m_main->state.cashierInfo.get() : CashierInfoEntity(); }
    ShopInfoEntity shop() const override { return m_main ? m_main->state.shopInfo.get() : ShopInfoEntity(); }
    TerminalInfoEntity terminal() const override { return m_main ? m_main->state.terminalInfo.get() : TerminalInfoEntity(); }
    qint64 workStartTime() const override { return PreferenceUtils::instance().getInteger(PreferencesKey::workStartTime); }

    // Looks the code up among the order rights in the clerk's stored menu snapshot. A missing
    // controller, a missing or blank snapshot and a read that throws all answer false, so doubt
    // never grants a right.
    bool clerkAuthCheck(const QString& code) const override
    {
        if (!m_main)
            return false;
        const auto snap = m_main->state.cashierInfo.get().menuSnap;
        if (!snap || snap->trimmed().isEmpty())
            return false;
        try {
            const auto json = readJson(*snap);
            const auto rights = CashierMenuEntity::fromJson(json ? *json : Json::object()).Cashier.sales.order;
            return std::find(rights.begin(), rights.end(), code) != rights.end();
        } catch (const std::exception& e) {
            LoggerService::log(QStringLiteral("the clerk's menu rights cannot be read: ") + QString::fromUtf8(e.what()));
            return false;
        }
    }

    QCoro::Task<void> batchUpdateCheckGoods(std::vector<GoodsCartEntity>, bool) override { co_return; }
    void getWaitOrderNum() override {}
    QCoro::Task<bool> saveSubOrder(OrderEntity) override { co_return false; }
    QCoro::Task<void> getPosterOrder() override { co_return; }
    bool onSellingTab() const override { return m_main && m_main->state.tabIndex.get() == m_main->state.goodsTabIndex; }
    QCoro::Task<void> showOrdersTab() override
    {
        // A negative orderTabIndex means there is no orders tab to switch to, and the current tab
        // stays.
        if (m_main && m_main->state.orderTabIndex >= 0)
            m_main->state.tabIndex = m_main->state.orderTabIndex;
        co_return;
    }
    QString lastSettledOrderId() const override { return QString(); }
    void clearLastSettledOrder() override {}
    void takeKeyboardFocus() override {}
    bool isAutoAccept() const override { return PreferenceUtils::instance().getBool(); }
    void setAutoAccept(bool on) override { PreferenceUtils::instance().saveBool(on); }

private:
    QPointer<MainController> m_main;
};
} // namespace

std::shared_ptr<OrderCashier> OrderCashier::find()
{
    auto& reg = Registry::instance();
    if (auto* c = reg.find<OrderCashier>())
        return std::shared_ptr<OrderCashier>(std::shared_ptr<void>(), c); // the registry keeps it
    if (auto* main = MainController::find())
        return std::make_shared<MainOrderCashier>(main);
    return nullptr;
}
