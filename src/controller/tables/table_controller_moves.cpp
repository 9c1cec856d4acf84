// A party moved to a free table, a dish moved to another open table, and tables merged into
// one bill; and the tables each of their dialogs offers.
#include "common/clock.h"
#include "common/decimal.h"
#include "controller/cashier/main_controller.h"
#include "controller/checkout/payment_row_of.h"
#include "controller/tables/table_controller.h"
#include "controller/tables/table_controller_change.h"
#include "controller/tables/table_order_rules.h"
#include "model/enums.h"
#include "service/core/logger_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/sub_order_sql_service.h"
#include "utils/snowflake.h"
#include "utils/order_calc/order_calc_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QPointer>

using namespace table_ops;

// ---- What the dialogs offer

std::vector<TableInfoEntity> TableController::freeTables() const
{
    // Status alone is not enough: a table marked closed that still has an order in memory is left
    // out. The list is a snapshot, so shiftTable checks the target again under the floor lock.
    std::vector<TableInfoEntity> r;
    for (const auto& t : allTableList)
        if (t.status == kClosed && !tableOrderMap.contains(t.id.value_or(QString())))
            r.push_back(t);
    return r;
}

std::vector<TableInfoEntity> TableController::mergeCandidates(const QString& tableId) const
{
    // A candidate needs an order in memory as well as the opening status, because mergeOrder skips
    // a table whose master order it cannot find.
    std::vector<TableInfoEntity> r;
    for (const auto& t : allTableList)
        if (t.id != tableId && t.status == kOpening && tableOrderMap.contains(t.id.value_or(QString())))
            r.push_back(t);
    return r;
}

std::vector<TableInfoEntity> TableController::shiftFoodTargets(const QString& tableId) const
{
    // Goes by status alone, so a table whose order is not in memory is offered too; shiftFood then
    // refuses it before anything is written.
    std::vector<TableInfoEntity> r;
    for (const auto& t : allTableList)
        if (t.id != tableId && t.status == kOpening)
            r.push_back(t);
    return r;
}

std::vector<TableInfoEntity> TableController::subOrderTargets(const OrderEntity& subOrder) const
{
    // Reads the list held in the state, not allTableList as the other dialogs do. The sub-order's
    // own table is put in front, the rest keep their order.
    std::vector<TableInfoEntity> r;
    for (const auto& t : state.tableList.get()) {
        if (t.status != kOpening || !tableOrderMap.contains(t.id.value_or(QString())))
            continue;
        if (subOrder.tableId && t.id == subOrder.tableId)
            r.insert(r.begin(), t);
        else
            r.push_back(t);
    }
    return r;
}

// ---- Moving a table

QCoro::Task<bool> TableController::shiftTable(TableInfoEntity from, TableInfoEntity to)
{
    // Keeps the controller alive across the awaits below, since the caller may let go of it
    // meanwhile.
    auto self = shared_from_this();
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    AsyncMutex::Holder held(m_floor);
    const QString fromId = from.id.value_or(QString());
    const QString toId = to.id.value_or(QString());
    // Read after the lock is held: an order looked up before the wait could have been changed by
    // the operation that held the floor.
    std::optional<OrderEntity> master = masterOrderOf(fromId);
    const auto target = tableById(toId);
    if (isClosed() || !master || fromId == toId)
        co_return false;
    // The target must be free now, not only when the dialog listed it.
    auto local = m_orders->getInfoByTableId(toId, kOpening);
    // Memory may not know an order that is already stored for the target, so the store is asked
    // too; either one makes the target occupied.
    const std::optional<OrderEntity> occupied = co_await std::move(local);
    if (!target || target->status == kOpening || tableOrderMap.contains(toId) || occupied) {
        ToastUtils::toastInfo(QStringLiteral("目标房台已开台"));
        co_return false;
    }
    Change change;
    MasterOrderChange::Edit move;
    move.tableId = fromId;
    move.masterId = master->id;
    // Runs later, inside the transaction, so it captures plain values. The name comes from the
    // target as the controller knows it now, not from the dialog's copy.
    move.apply = [fromId, toId, name = target->name](OrderEntity& order, SqlConnection&) {
        TableOrderRules::moveToTable(order, fromId, toId, name);
        return true;
    };
    // Nothing is written yet: these calls collect the steps, and their order here is the order in
    // which rows are written and sync records published.
    masterInto(change, std::move(move));
    closeInto(change, fromId, true);
    openInto(change, *target);
    // The tiles and the state tabs show both tables as they now are (a filter on a state lists the
    // target, not the table left).
    change.then([this] { refreshTableList(); });
    co_return commitChange(change, QStringLiteral("moving a table"), QStringLiteral("转台失败，请重试"));
}

// ---- Moving a dish

QCoro::Task<bool> TableController::shiftFood(TableInfoEntity from, TableInfoEntity to, GoodsCartEntity line)
{
    auto self = shared_from_this();
    const QString fromId = from.id.value_or(QString());
    const QString toId = to.id.value_or(QString());
    // Refused before the loading sign appears, so these exits need no dismiss; every exit after it
    // does.
    if (fromId == toId || line.number <= 0 || !lineOffersMove(line) || !m_main)
        co_return false;
    ToastUtils::showLoading();
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    AsyncMutex::Holder held(m_floor);
    const std::optional<OrderEntity> source = masterOrderOf(fromId);
    const std::optional<OrderEntity> target = masterOrderOf(toId);
    // The target is checked before anything leaves the source.
    if (isClosed() || !source || !target || !source->tableParty || !target->tableParty) {
        ToastUtils::dismiss();
        co_return false;
    }
    // The source's sub-orders, which the refund below works on together with its master order.
    auto read = m_subOrders->getAllListByMasterId(source->id);
    std::vector<OrderEntity> subs = co_await std::move(read);
    if (isClosed()) {
        ToastUtils::dismiss();
        co_return false;
    }
    const QString remark = source->tableParty->tableName.value_or(QString()) + QStringLiteral(" 转 ") +
                           target->tableParty->tableName.value_or(QString());
    // The dish leaves the source and reaches the target in one transaction: never one without
    // the other.
    Change change;
    // The source gets a pure refund line: moving a line of 3 gives number 0 and refundNumber -3,
    // while the target's batch carries the untouched line with number 3.
    GoodsCartEntity refundLine = copyOf(line);
    refundLine.refundNumber = -line.number;
    refundLine.number = 0;
    if (!refundLineInto(change, *source, refundLine, remark, std::move(subs))) {
        ToastUtils::dismiss();
        co_return false;
    }
    const qint64 now = Clock::current().nowMs();
    // The target receives the dish as an ordinary batch under its master order. The batch keeps
    // the source's serial number and shares the refund's remark, so both ends tell where the dish
    // went.
    OrderEntity sub = newOrderSkeleton();
    sub.id = Utils::uuid();
    sub.serialNo = source->serialNo;
    sub.status = kOpening;
    sub.masterId = target->id;
    sub.cartList = {copyOf(line)};
    sub.orderNo = Utils::createOrderNo();
    sub.paymentList.clear();
    sub.tableId = target->tableId;
    sub.tableParty = target->tableParty;
    sub.createdAt = now;
    sub.updatedAt = now;
    sub.remark = remark;
    sub.printType = enumName(PrintType::subOrder);
    sub = copyOf(sub);
    // Leaving here drops the change with its refund steps still uncommitted, so the source keeps
    // its dish.
    if (!recalc(sub)) {
        ToastUtils::dismiss();
        co_return false;
    }
    // Set after the calculation, which sees the batch as opening; it is stored and printed as
    // closed.
    sub.status = kClosed;
    // The returned result is filled in when the step runs, so changed() means something only after
    // commitChange.
    auto placed = masterInto(change, MasterOrderChange::placeBatch(sub, true));
    const bool ok = commitChange(change, QStringLiteral("moving a dish"), QStringLiteral("子订单保存失败"));
    ToastUtils::dismiss();
    if (!ok || !placed->changed())
        co_return false;
    ToastUtils::toastSuccess(QStringLiteral("操作成功"));
    refreshTableList();
    // The sell-out counts are left alone: the dish is still sold once.
    if (printsTableTickets())
        MainController::printOrder(sub, true);
    co_return true;
}

// ---- Merging tables

QCoro::Task<bool> TableController::mergeOrder(TableInfoEntity table, std::vector<TableInfoEntity> chosen)
{
    auto self = shared_from_this();
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    AsyncMutex::Holder held(m_floor);
    const QString tableId = table.id.value_or(QString());
    std::optional<OrderEntity> survivor = masterOrderOf(tableId);
    if (isClosed() || !survivor)
        co_return false;
    const QString masterId = survivor->id;
    const QString masterSerial = survivor->serialNo;
    // One moment serves the whole merge: ids, time fees and sync records of all the merged tables
    // are taken at it, however long the steps run.
    const QDateTime at = Clock::current().now();
    const qint64 mergeMs = at.toMSecsSinceEpoch();
    const OrderCalcContext ctx = calcContext();
    const OrderSqlService* orders = m_orders.get();
    const SubOrderSqlService* subOrders = m_subOrders.get();
    const PaymentListSqlService* payments = m_payments.get();

    // What the merged tables bring, gathered by their steps for the survivor's.
    struct Brought {
        // Shared by the steps through a pointer: each merged table's step adds to it, and the
        // survivor's step, which runs last, reads it.
        std::vector<GoodsCartEntity> lines;
        std::vector<OrderEntityPaymentList> paid;
        int count = -1; // the survivor's sub-orders so far (the serial of each batch)
    };
    auto brought = std::make_shared<Brought>();
    Change change;
    int merged = 0;
    // Each table must appear once in the choice. Memory does not change while steps are collected,
    // so a repeated table would pass the check below, and its second step would find no open order
    // and throw.
    for (const TableInfoEntity& t : chosen) {
        const QString id = t.id.value_or(QString());
        // The survivor itself and tables without a known open order are passed over silently; the
        // merge goes on with the others.
        if (id == tableId || !masterOrderOf(id) || t.status != kOpening)
            continue;
        // Each merged table's order as stored now, priced up to the merge (its time fee freezes).
        change.steps.push_back([=](SqlConnection&, std::vector<SyncDataInfoEntity>& records) {
            // Counted once, by the first step to run, inside the transaction; later steps go on
            // from the running figure.
            if (brought->count < 0)
                brought->count = subOrders->countIn(SqlWhere().eq(QStringLiteral("masterId"), toStd(masterId)));
            const auto open = orders->listIn(SqlWhere().eq(QStringLiteral("tableId"), toStd(id)).eq(QStringLiteral("status"), toStd(kOpening)),
                                             {{QStringLiteral("createdAt"), true}});
            // Throwing gives up the whole change, so no table is left merged while another is not.
            if (open.empty())
                throw std::runtime_error("a merged table has no open order");
            OrderEntity order = open.front();
            OrderCalcContext priced = ctx;
            priced.nowMs = mergeMs;
            if (!OrderCalcUtils::orderCalc(order, priced))
                throw std::runtime_error("a merged order could not be recomputed");
            TableOrderRules::freezeMergedFee(order);
            // The merged order lives on twice: this copy, under a new id, becomes a batch of the
            // survivor, and the original row stays, marked as merged.
            OrderEntity batch = copyOf(order);
            batch.id = QString::number(Snowflake::instance().generate(at)) + Utils::randomBit(5);
            batch.masterId = masterId;
            batch.serialNo = TableOrderRules::serialSuffix(masterSerial, brought->count);
            batch.status = enumName(OrderStatus::merge);
            batch.createdAt = mergeMs;
            batch.updatedAt = mergeMs;
            // Its payments move to the master order, each staying one row: those stored here, and
            // those held only in the order (a prepayment taken at another till or by the backend),
            // which stay held in the master order as they came.
            const auto storedPaid = payments->listIn(SqlWhere().eq(QStringLiteral("orderId"), toStd(order.id)).eq(QStringLiteral("status"), 1));
            for (const OrderEntityPaymentList& p : storedPaid)
                payments->updateIn(Json{{"orderId", toStd(masterId)}}, SqlWhere().eq(QStringLiteral("id"), toStd(p.id.value_or(QString()))));
            for (OrderEntityPaymentList p : joinedPayments(storedPaid, order.paymentList)) {
                p.orderId = masterId;
                brought->paid.push_back(std::move(p));
            }
            // Has to be counted before the update below, which gives these rows the survivor's id
            // and would leave nothing to count.
            const int preOrders = subOrders->countIn(
                SqlWhere().eq(QStringLiteral("masterId"), toStd(order.id)).eq(QStringLiteral("status"), toStd(kSubscribe)));
            subOrders->updateIn(Json{{"masterId", toStd(masterId)}},
                                SqlWhere().eq(QStringLiteral("masterId"), toStd(order.id)).eq(QStringLiteral("status"), toStd(kSubscribe)));
            order.status = enumName(OrderStatus::merge);
            // Points the old order at the survivor that took it over; its payments are cleared
            // because they now belong to the survivor and would otherwise count twice.
            order.masterId = masterId;
            order.paymentList.clear();
            // Only the stored row gets the new updatedAt; the patch published below is made from
            // the order without it.
            OrderEntity stored = order;
            stored.updatedAt = Clock::current().nowMs();
            subOrders->insertIn(batch);
            orders->upsertIn(stored);
            // The batch is published before the patch that marks the old order as merged.
            SyncDataInfoEntity sub = SyncPublish::record(kSubOrderEvent, kClosed, batch.toJson());
            sub.createdAt = mergeMs;
            records.push_back(std::move(sub));
            SyncDataInfoEntity patch = SyncPublish::record(kOrderEvent, kPatch, order.toJson());
            patch.createdAt = mergeMs;
            records.push_back(std::move(patch));
            TableOrderRules::mergeLinesById(brought->lines, order.cartList);
            // Keeps the count equal to the rows now under the survivor. With 2 sub-orders at
            // first, the first table's batch is numbered from 2; if it brings 1 pre-order the
            // count becomes 4, and the next batch is numbered from 4.
            brought->count += 1 + preOrders;
        });
        // Comes after the merging step, which still has to find this table's open order.
        closeInto(change, id, true);
        ++merged;
    }
    // No candidate passed, so there are no steps and the survivor is left alone.
    if (merged == 0)
        co_return false;
    MasterOrderChange::Edit edit;
    edit.tableId = tableId;
    edit.masterId = masterId;
    // Must be added after the merging steps, since it reads what they gathered. The survivor's
    // order is thus changed once, with all lines and payments together, however many tables were
    // merged.
    edit.apply = [brought](OrderEntity& master, SqlConnection&) {
        TableOrderRules::mergeLinesById(master.cartList, brought->lines);
        master.paymentList = joinedPayments(master.paymentList, brought->paid);
        return true;
    };
    masterInto(change, std::move(edit));
    co_return commitChange(change, QStringLiteral("merging tables"), QStringLiteral("合单失败，请重试"));
}
