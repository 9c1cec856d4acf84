// What the orders screens reach of the floor (OrderTableHooks): the orders page's table actions
// and the refund of a table's sub-order.
#include "controller/orders/order_table_hooks.h"
#include "controller/tables/table_controller.h"
#include "utils/async_utils.h"

class TableController::OrderHooks : public OrderTableHooks {
public:
    explicit OrderHooks(TableController* c) : m_c(c) {}
    std::optional<TableInfoEntity> tableById(const QString& id) const override { return m_c->tableById(id); }
    void getAllList() override { m_c->getAllList(); }
    void setActionTable(const TableInfoEntity& table) override { spawn(m_c->setActionTable(table), "table chosen from the orders"); }
    QCoro::Task<void> openTable(TableInfoEntity table) override
    {
        auto t = m_c->openTable(std::move(table));
        co_await std::move(t);
    }
    QCoro::Task<void> closeTable(QString tableId, bool createSync) override
    {
        auto t = m_c->closeTableTask(std::move(tableId), createSync);
        co_await std::move(t);
    }
    QCoro::Task<void> createSubOrder(TableInfoEntity table) override
    {
        auto t = m_c->createSubOrder(std::move(table));
        co_await std::move(t);
    }
    QCoro::Task<std::optional<TableSubscribeEntity>> getTableSubscribeInfoById(QString id) override
    {
        auto t = m_c->getTableSubscribeInfoById(std::move(id));
        co_return co_await std::move(t);
    }
    // The refund, the sub-order it is booked on and the master order it reduces, in one write.
    QCoro::Task<bool> saveSubOrderRefund(OrderEntity refund, OrderEntity subOrder) override
    {
        auto t = m_c->refundSubOrder(std::move(subOrder), std::move(refund));
        co_return co_await std::move(t);
    }

private:
    TableController* m_c;
};

std::shared_ptr<OrderTableHooks> TableController::makeOrderHooks() { return std::make_shared<OrderHooks>(this); }
