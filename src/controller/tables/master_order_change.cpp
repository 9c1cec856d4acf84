/*
 * Reads a table's stored open order, runs an edit on it, prices it, writes it back and appends the
 * sync record, all inside the caller's transaction; commit() brings a transaction of its own.
 * placeBatch and confirmPreOrder only build edits: applyIn later calls their apply before the
 * pricing and their alongside once the master is written. Both callbacks capture their own copy of
 * the order, so an edit does not depend on the caller's. The sub-order's stored status is what
 * stops a second merge, and apply tests it before it touches the master.
 */
#include "controller/tables/master_order_change.h"
#include "common/clock.h"
#include "controller/tables/table_order_rules.h"
#include "service/sync/sync_publish.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/sub_order_sql_service.h"
#include "utils/order_calc/order_calc_utils.h"
#include <stdexcept>

MasterOrderChange::Result MasterOrderChange::applyIn(SqlConnection& c, const Edit& edit, const OrderCalcContext& ctx,
                                                     std::vector<SyncDataInfoEntity>& records)
{
    Result r;
    const OrderSqlService orders;
    // The newest open order of the table, as stored now.
    const std::vector<OrderEntity> open = orders.listIn(
        SqlWhere().eq(QStringLiteral("tableId"), toStd(edit.tableId)).eq(QStringLiteral("status"), "opening"), {{QStringLiteral("createdAt"), true}});
    if (open.empty()) {
        r.outcome = Outcome::noMaster;
        return r;
    }
    r.master = open.front();
    if (!edit.masterId.isEmpty() && r.master.id != edit.masterId) {
        r.outcome = Outcome::otherMaster;
        return r;
    }
    // An edit without apply still goes on: the order is priced, stamped and published. When apply
    // answers false nothing has been written or appended, so there is nothing to undo; it must not
    // have altered the master by then, as r.master is handed back as it is.
    if (edit.apply && !edit.apply(r.master, c)) {
        r.outcome = Outcome::unchanged;
        return r;
    }
    // One clock reading serves the pricing, updatedAt and the record's createdAt. A ctx.nowMs of 0
    // counts as not set.
    const qint64 now = ctx.nowMs ? ctx.nowMs : Clock::current().nowMs();
    if (edit.recompute) {
        OrderCalcContext at = ctx;
        at.nowMs = now;
        if (!OrderCalcUtils::orderCalc(r.master, at))
            throw std::runtime_error("the master order could not be recomputed");
    }
    // Stamped before alongside runs, because closedRecord copies this time into the sub-order's
    // record.
    r.master.updatedAt = now;
    orders.upsertIn(r.master);
    SyncDataInfoEntity patch = SyncPublish::record(QStringLiteral("orderEvent"), edit.route, r.master.toJson());
    patch.createdAt = now;
    records.push_back(std::move(patch));
    if (edit.alongside)
        edit.alongside(r.master, c, records);
    r.outcome = Outcome::changed;
    return r;
}

MasterOrderChange::Result MasterOrderChange::commit(const Edit& edit, const OrderCalcContext& ctx, const QString& what)
{
    Result r;
    QString refusal;
    const bool ok = SyncPublish::commitBuilt(
        [&](SqlConnection& c) {
            std::vector<SyncDataInfoEntity> records;
            try {
                r = applyIn(c, edit, ctx, records);
            } catch (const Refused& e) {
                // Copied out before the rethrow, since commitBuilt answers with a bare bool.
                refusal = e.why;
                throw;
            }
            return records;
        },
        what);
    if (!ok) {
        // r may already say changed when the commit itself fails after applyIn, so the outcome is
        // overwritten.
        r.outcome = Outcome::notStored;
        r.refusal = refusal;
    }
    return r;
}

namespace {
// The sub-order's status as stored ("": not stored).
QString storedStatus(const QString& id)
{
    const SubOrderSqlService subs;
    const auto stored = subs.listIn(SqlWhere().eq(QStringLiteral("id"), toStd(id)));
    return stored.empty() ? QString() : stored.front().status;
}

// Whether the sub-order is stored as placed already.
bool placedAlready(const QString& id) { return storedStatus(id) == QLatin1String("closed"); }

// The batch's payment rows as the master's.
std::vector<OrderEntityPaymentList> paymentsFor(const OrderEntity& batch, const QString& masterId)
{
    std::vector<OrderEntityPaymentList> rows;
    // p is a copy, so the batch keeps its own rows. An amount of 50 without received becomes
    // received 50, change 0.
    for (OrderEntityPaymentList p : batch.paymentList) {
        p.orderId = masterId;
        if (!p.received)
            p.received = p.amount;
        if (!p.changeFee)
            p.changeFee = Num(0);
        rows.push_back(std::move(p));
    }
    return rows;
}

// "subOrderEvent"/"closed" of a batch placed, stamped with the master's time.
SyncDataInfoEntity closedRecord(const OrderEntity& batch, const OrderEntity& master)
{
    SyncDataInfoEntity r = SyncPublish::record(QStringLiteral("subOrderEvent"), QStringLiteral("closed"), batch.toJson());
    r.createdAt = master.updatedAt.value_or(r.createdAt.value_or(0));
    return r;
}
} // namespace

MasterOrderChange::Edit MasterOrderChange::placeBatch(OrderEntity batch, bool publishBatch)
{
    // Set before the captures below, so that the copy stored and published is already closed.
    batch.status = QStringLiteral("closed");
    Edit e;
    e.tableId = batch.tableId.value_or(QString());
    e.masterId = batch.masterId.value_or(QString());
    e.apply = [batch](OrderEntity& master, SqlConnection&) {
        if (placedAlready(batch.id))
            return false;
        TableOrderRules::mergeLinesById(master.cartList, batch.cartList);
        for (const auto& p : paymentsFor(batch, master.id))
            master.paymentList.push_back(p);
        master.discountAmountList.insert(master.discountAmountList.end(), batch.discountAmountList.begin(), batch.discountAmountList.end());
        return true;
    };
    e.alongside = [batch, publishBatch](const OrderEntity& master, SqlConnection&, std::vector<SyncDataInfoEntity>& records) {
        const SubOrderSqlService subs;
        const PaymentListSqlService payments;
        subs.insertIn(batch);
        // The same rows apply has added to the master's own list, now for the payment table.
        for (const auto& p : paymentsFor(batch, master.id))
            payments.insertIn(p);
        if (publishBatch)
            records.push_back(closedRecord(batch, master));
    };
    return e;
}

MasterOrderChange::Edit MasterOrderChange::confirmPreOrder(OrderEntity preOrder)
{
    preOrder.status = QStringLiteral("closed");
    Edit e;
    e.tableId = preOrder.tableId.value_or(QString());
    e.masterId = preOrder.masterId.value_or(QString());
    e.apply = [preOrder](OrderEntity& master, SqlConnection&) {
        const QString stored = storedStatus(preOrder.id);
        // Closed means done already; "subscribe" or not stored goes on; another status throws and
        // undoes the transaction.
        if (stored == QLatin1String("closed"))
            return false;
        // Cancelled meanwhile (at another till): nothing goes to the kitchen or onto the bill.
        if (!stored.isEmpty() && stored != QLatin1String("subscribe"))
            throw Refused(QStringLiteral("该预点单已处理"));
        TableOrderRules::mergeLinesById(master.cartList, preOrder.cartList);
        return true;
    };
    e.alongside = [preOrder](const OrderEntity& master, SqlConnection&, std::vector<SyncDataInfoEntity>& records) {
        const SubOrderSqlService subs;
        // Upsert, because the row may be stored as "subscribe" or not be there at all.
        subs.upsertIn(preOrder);
        records.push_back(closedRecord(preOrder, master));
    };
    return e;
}
