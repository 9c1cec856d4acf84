/*
 * Stores online orders in the netOrder table and tracks whether each still waits for handling. An
 * insert ignores conflicts, and a count by id then tells an order stored earlier from a row the
 * table refused. add reports errors through its result, while addIn and updateWaitingIn run inside
 * the caller's transaction.
 */
#include "sql/service/net_order_sql_service.h"
#include "sql/history_purge.h"
#include "sql/required_columns.h"

namespace {
// Why an insert wrote nothing: the required fields the order lacks.
QString skipped(const SqlTable& table, const QString& id, const Json& row)
{
    const QString missing = RequiredColumns::missing(table.def(), row);
    return missing.isEmpty() ? QStringLiteral("online order %1 was not stored").arg(id)
                             : QStringLiteral("online order %1 was not stored: required field(s) missing: %2").arg(id, missing);
}
} // namespace

NetOrderSqlService::NetOrderSqlService() : OrderRowsService(QStringLiteral("netOrder"), false) {}

QCoro::Task<NetOrderAdd> NetOrderSqlService::add(OrderEntity order, qint64 isHandle)
{
    co_return guard("add", NetOrderAdd::failed, [&] {
        Json row = rowOf(order);
        row["isHandle"] = isHandle;
        if (table().insert(db(), row, SqlConflict::ignore) > 0)
            return NetOrderAdd::added;
        // Nothing was inserted. A row with this id means a repeated delivery; no such row means
        // the insert was refused, and the throw makes guard return failed.
        if (table().count(db(), SqlWhere().eq("id", toStd(order.id))) > 0)
            return NetOrderAdd::alreadyStored;
        throw SqlError(skipped(table(), order.id, row));
    });
}

bool NetOrderSqlService::addIn(const OrderEntity& order, qint64 isHandle) const
{
    Json row = rowOf(order);
    row["isHandle"] = isHandle;
    if (table().insert(db(), row, SqlConflict::ignore) > 0)
        return true;
    // Ignored: either it is there already, or the row was refused (a missing column).
    if (table().count(db(), SqlWhere().eq("id", toStd(order.id))) > 0)
        return false;
    // Throwing instead of returning false keeps a refused order from passing for a duplicate, and
    // lets the caller's transaction roll back.
    throw SqlError(skipped(table(), order.id, row));
}

bool NetOrderSqlService::updateWaitingIn(const QString& id, const Json& values) const
{
    // Test and write are one UPDATE: with {"isHandle": 1} the first call changes one row and
    // returns true, the second finds isHandle 1, matches nothing and returns false. Values that
    // leave isHandle at 0 do not claim the order.
    return table().update(db(), values, SqlWhere().eq("id", toStd(id)).eq("isHandle", 0)) > 0;
}

QCoro::Task<bool> NetOrderSqlService::updateInfoById(QString id, Json values)
{
    co_return (co_await updateWhere(std::move(values), SqlWhere().eq("id", toStd(id)), SqlConflict::none, "updateInfoById")) > 0;
}

namespace {
SqlWhere waiting() { return SqlWhere().eq("isHandle", 0).eq("refundAmount", 0); }
} // namespace

QCoro::Task<int> NetOrderSqlService::getWaitOrderNum() { return countWhere(waiting(), "getWaitOrderNum"); }

int NetOrderSqlService::waitOrderNumIn() const { return countIn(waiting()); }

QCoro::Task<std::vector<OrderEntity>> NetOrderSqlService::getList(int page)
{
    return pageWhere(page, kPageSize, SqlWhere(), {{QStringLiteral("createdAt"), true}});
}

QCoro::Task<bool> NetOrderSqlService::delHistoryData() { co_return HistoryPurge::netOrder(); }
