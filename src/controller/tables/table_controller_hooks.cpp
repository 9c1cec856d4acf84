// What the cashier controller reaches of the floor while it places a table's batch or pre-order
// (CashierTableHooks); it and the orders screens' OrderTableHooks are registered while the table
// controller lives.
#include "common/registry.h"
#include "controller/cashier/cashier_table_hooks.h"
#include "controller/orders/order_table_hooks.h"
#include "controller/tables/table_controller.h"
#include "utils/async_utils.h"

// Lets other screens reach the table controller through the registry without holding it. Calls are
// forwarded through the raw pointer m_c, which the hooks do not own, so they must not be used once
// the controller is gone. installScreenHooks publishes this object and the hooks for the orders
// screens, and removeScreenHooks withdraws both before dropping them, so the two belong as a pair
// around the controller's working life.
class TableController::Hooks : public CashierTableHooks {
public:
    explicit Hooks(TableController* c) : m_c(c) {}
    std::optional<OrderEntity> masterOrderOfTable(const QString& tableId) const override { return m_c->masterOrderOf(tableId); }
    QCoro::Task<MasterOrderChange::Result> changeMasterOrder(MasterOrderChange::Edit edit, QString what, QString failureToast) override
    {
        auto t = m_c->changeMasterOrder(std::move(edit), std::move(what), std::move(failureToast));
        co_return co_await std::move(t);
    }
    QCoro::Task<void> searchCloudOrder(QString tableId) override
    {
        auto t = m_c->searchCloudOrder(tableId);
        co_await std::move(t);
    }
    void addSubscribeOrder(const OrderEntity& preOrder) override { m_c->addSubscribeOrder(preOrder); }
    void getAllList() override { m_c->getAllList(); }
    void refreshTables() override { m_c->state.tableList.refresh(); }
    void cancelRefresh() override { m_c->cancelReload(); }

private:
    TableController* m_c;
};

void TableController::installScreenHooks()
{
    auto& reg = Registry::instance();
    m_hooks = std::make_shared<Hooks>(this);
    reg.put<CashierTableHooks>(m_hooks);
    m_orderHooks = makeOrderHooks();
    reg.put<OrderTableHooks>(m_orderHooks);
}

void TableController::removeScreenHooks()
{
    auto& reg = Registry::instance();
    // Withdrawn only while the registry still points at this controller's own object: if another
    // one has been registered since, it stays.
    if (m_hooks && reg.find<CashierTableHooks>() == m_hooks.get())
        reg.remove<CashierTableHooks>();
    if (m_orderHooks && reg.find<OrderTableHooks>() == m_orderHooks.get())
        reg.remove<OrderTableHooks>();
    m_hooks.reset();
    m_orderHooks.reset();
}
