/*
 * Stores sub-orders in the subOrders table, each tied to its main order by masterId. add,
 * addReplace and updateInfoById write directly; batchUpdate only queues a record, and m_batch
 * later writes the queue in one transaction. The lists and counts read the table, so they do not
 * show queued changes yet.
 */
#include "sql/service/sub_order_sql_service.h"
#include "sql/history_purge.h"

SubOrderSqlService::SubOrderSqlService()
    : OrderRowsService(QStringLiteral("subOrders"), true),
      m_batch(kBatchDelayMs, QStringLiteral("subOrders.batchUpdate"), [this](const std::vector<OrderEntity>& orders) {
          SqlConnection& c = db();
          // One transaction, so a failure part way leaves no order of the batch changed. These are
          // updates: a queued order whose id is not stored writes nothing.
          c.transaction([&] {
              for (const OrderEntity& o : orders)
                  table().update(c, rowOf(o), SqlWhere().eq("id", toStd(o.id)), SqlConflict::replace);
          });
      })
{
}

SubOrderSqlService::~SubOrderSqlService() = default;

QCoro::Task<bool> SubOrderSqlService::add(OrderEntity order) { return insertOk(std::move(order)); }

QCoro::Task<bool> SubOrderSqlService::addReplace(OrderEntity order) { return insertOk(std::move(order), SqlConflict::replace, "addReplace"); }

QCoro::Task<bool> SubOrderSqlService::updateInfoById(QString id, OrderEntity order)
{
    // The id argument wins over the record's own, so the row with that id is written even when the
    // order carries another.
    order.id = id;
    return upsertRecord(std::move(order), "updateInfoById");
}

void SubOrderSqlService::batchUpdate(OrderEntity order) { m_batch.add(std::move(order)); }

QCoro::Task<std::vector<OrderEntity>> SubOrderSqlService::getAllListByMasterId(QString masterId)
{
    return listWhere(SqlWhere().eq("masterId", toStd(masterId)), {{QStringLiteral("createdAt"), true}}, -1, 0,
                     "getAllListByMasterId");
}

QCoro::Task<std::vector<OrderEntity>> SubOrderSqlService::getSubscribeListByMasterId(QString masterId)
{
    return listWhere(SqlWhere().eq("masterId", toStd(masterId)).eq("status", "subscribe"), {{QStringLiteral("createdAt"), true}},
                     -1, 0, "getSubscribeListByMasterId");
}

QCoro::Task<void> SubOrderSqlService::updateSubscribeListOrderId(QString newMasterId, QString oldMasterId)
{
    Json values = {{"masterId", toStd(newMasterId)}};
    // Only sub-orders with status subscribe move: with one such and one closed under the old
    // master, the closed one stays there.
    auto task = updateWhere(std::move(values), SqlWhere().eq("masterId", toStd(oldMasterId)).eq("status", "subscribe"),
                            SqlConflict::none, "updateSubscribeListOrderId");
    co_await task;
}

QCoro::Task<int> SubOrderSqlService::getSubOrderNum(QString masterId)
{
    // Counts sub-orders of every status, not only subscribe.
    return countWhere(SqlWhere().eq("masterId", toStd(masterId)), "getSubOrderNum");
}

// Which rows count as history is decided in HistoryPurge.
QCoro::Task<bool> SubOrderSqlService::delHistoryData() { co_return HistoryPurge::subOrders(); }

QCoro::Task<std::optional<OrderEntity>> SubOrderSqlService::getInfoById(QString id)
{
    return byId(std::move(id));
}
