// A party moved to a free table, a dish moved to another open table, and tables merged into
// one bill; and the tables each of their dialogs offers.
#include "common/clock.h"
#include "common/decimal.h"
#include "controller/cashier/main_controller.h"
#include "controller/tables/table_controller.h"
#include "controller/tables/table_controller_change.h"
#include "controller/tables/table_order_rules.h"
#include "model/enums.h"
#include "service/core/logger_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/sub_order_sql_service.h"
#include "utils/snowflake.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QPointer>

using namespace table_ops;

// ---- What the dialogs offer

std::vector<TableInfoEntity> TableController::freeTables() const
{
    std::vector<TableInfoEntity> r;
    for (const auto& t : allTableList)
        if (t.status == kClosed && !tableOrderMap.contains(t.id.value_or(QString())))
            r.push_back(t);
    return r;
}

std::vector<TableInfoEntity> TableController::mergeCandidates(const QString& tableId) const
{
    std::vector<TableInfoEntity> r;
    for (const auto& t : allTableList)
        if (t.id != tableId && t.status == kOpening && tableOrderMap.contains(t.id.value_or(QString())))
            r.push_back(t);
    return r;
}

std::vector<TableInfoEntity> TableController::shiftFoodTargets(const QString& tableId) const
{
    std::vector<TableInfoEntity> r;
    for (const auto& t : allTableList)
        if (t.id != tableId && t.status == kOpening)
            r.push_back(t);
    return r;
}

std::vector<TableInfoEntity> TableController::subOrderTargets(const OrderEntity& subOrder) const
{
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
    auto self = shared_from_this();
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    AsyncMutex::Holder held(m_floor);
    const QString fromId = from.id.value_or(QString());
    const QString toId = to.id.value_or(QString());
    std::optional<OrderEntity> master = masterOrderOf(fromId);
    const auto target = tableById(toId);
    if (isClosed() || !master || fromId == toId)
        co_return false;
    // The target must be free now, not only when the dialog listed it.
    auto local = m_orders->getInfoByTableId(toId, kOpening);
    const std::optional<OrderEntity> occupied = co_await std::move(local);
    if (!target || target->status == kOpening || tableOrderMap.contains(toId) || occupied) {
        ToastUtils::toastInfo(QStringLiteral("目标房台已开台"));
        co_return false;
    }
    OrderEntity order = *master;
    order.tableId = toId;
    if (order.tableParty) {
        order.tableParty->tableId = toId;
        order.tableParty->tableName = target->name;
    }
    // The fee goes on under the new table's id: the old table's fee line goes.
    order.cartList.erase(std::remove_if(order.cartList.begin(), order.cartList.end(),
                                        [&](const GoodsCartEntity& l) { return TableOrderRules::isTimeChargeLineOf(l, fromId); }),
                         order.cartList.end());
    if (!recalc(order))
        co_return false;
    OrderEntity stored = order;
    stored.updatedAt = Clock::current().nowMs();
    Change change;
    const OrderSqlService* orders = m_orders.get();
    change.write([orders, stored](SqlConnection&) { orders->upsertIn(stored); });
    change.publish(kOrderEvent, kPatch, order.toJson());
    closeInto(change, fromId, true);
    openInto(change, *target);
    change.then([this, order] {
        keepOrder(order);
        refreshTableList();
    });
    co_return commitChange(change, QStringLiteral("moving a table"), QStringLiteral("转台失败，请重试"));
}

// ---- Moving a dish

QCoro::Task<bool> TableController::shiftFood(TableInfoEntity from, TableInfoEntity to, GoodsCartEntity line)
{
    auto self = shared_from_this();
    const QString fromId = from.id.value_or(QString());
    const QString toId = to.id.value_or(QString());
    const std::optional<OrderEntity> source = masterOrderOf(fromId);
    const std::optional<OrderEntity> target = masterOrderOf(toId);
    // The target is checked before anything leaves the source.
    if (!source || !target || !source->tableParty || !target->tableParty || fromId == toId || line.number <= 0 || !m_main)
        co_return false;
    const QString remark = source->tableParty->tableName.value_or(QString()) + QStringLiteral(" 转 ") +
                           target->tableParty->tableName.value_or(QString());
    GoodsCartEntity refundLine = copyOf(line);
    refundLine.refundNumber = -line.number;
    refundLine.number = 0;
    auto refund = refundPartOrder(*source, refundLine, false, remark);
    const bool refunded = co_await std::move(refund);
    // The dish reaches the target only once it has left the source.
    if (!refunded || isClosed())
        co_return false;
    const std::optional<OrderEntity> master = masterOrderOf(toId);
    if (!master) {
        ToastUtils::toastError(QStringLiteral("开台信息不匹配"));
        co_return false;
    }
    const qint64 now = Clock::current().nowMs();
    OrderEntity sub = newOrderSkeleton();
    sub.id = Utils::uuid();
    sub.serialNo = source->serialNo;
    sub.status = kOpening;
    sub.masterId = master->id;
    sub.cartList = {copyOf(line)};
    sub.orderNo = Utils::createOrderNo();
    sub.paymentList.clear();
    sub.tableId = master->tableId;
    sub.tableParty = master->tableParty;
    sub.createdAt = now;
    sub.updatedAt = now;
    sub.remark = remark;
    sub.printType = enumName(PrintType::subOrder);
    sub = copyOf(sub);
    if (!recalc(sub))
        co_return false;
    sub.status = kClosed;
    SaveSubOrderArgs args;
    args.isClick = false;
    args.isSend = true;
    auto place = m_main->saveSubOrder(sub, args);
    const bool placed = co_await std::move(place);
    if (!isClosed())
        refreshTableList();
    co_return placed;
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
    try {
        OrderEntity master = *survivor;
        const QDateTime at = Clock::current().now();
        const qint64 mergeMs = at.toMSecsSinceEpoch();
        auto countRead = m_subOrders->getSubOrderNum(master.id);
        int count = co_await std::move(countRead);
        if (isClosed())
            co_return false;

        Change change;
        const OrderSqlService* orders = m_orders.get();
        const SubOrderSqlService* subOrders = m_subOrders.get();
        const PaymentListSqlService* payments = m_payments.get();
        std::vector<GoodsCartEntity> lines = master.cartList;
        int merged = 0;
        for (const TableInfoEntity& t : chosen) {
            const QString id = t.id.value_or(QString());
            std::optional<OrderEntity> other = masterOrderOf(id);
            if (id == tableId || !other || t.status != kOpening)
                continue;
            OrderEntity order = *other;
            if (order.tableParty && order.tableParty->reckonId) {
                for (GoodsCartEntity& l : order.cartList)
                    if (TableOrderRules::isTimeCharge(l)) {
                        l.name = order.tableParty->tableName.value_or(QString()) + l.name;
                        break;
                    }
            }
            OrderEntity batch = copyOf(order);
            batch.id = QString::number(Snowflake::instance().generate(at)) + Utils::randomBit(5);
            batch.masterId = master.id;
            batch.serialNo = TableOrderRules::serialSuffix(master.serialNo, count);
            batch.status = enumName(OrderStatus::merge);
            batch.createdAt = mergeMs;
            batch.updatedAt = mergeMs;

            // Its paid rows move to the master order: each payment stays one row.
            auto paidRead = m_payments->getListByOrderId(order.id);
            std::vector<OrderEntityPaymentList> paid = co_await std::move(paidRead);
            auto preRead = m_subOrders->getSubscribeListByMasterId(order.id);
            const std::vector<OrderEntity> preOrders = co_await std::move(preRead);
            if (isClosed())
                co_return false;
            for (OrderEntityPaymentList& p : paid) {
                p.orderId = master.id;
                master.paymentList.push_back(p);
                change.write([payments, p](SqlConnection&) {
                    payments->updateIn(Json{{"orderId", toStd(p.orderId.value_or(QString()))}},
                                       SqlWhere().eq(QStringLiteral("id"), toStd(p.id.value_or(QString()))));
                });
            }
            order.status = enumName(OrderStatus::merge);
            order.masterId = master.id;
            order.paymentList.clear();
            OrderEntity stored = order;
            stored.updatedAt = Clock::current().nowMs();
            change.write([subOrders, batch](SqlConnection&) { subOrders->insertIn(batch); });
            change.write([orders, stored](SqlConnection&) { orders->upsertIn(stored); });
            change.write([subOrders, from = order.id, into = master.id](SqlConnection&) {
                subOrders->updateIn(Json{{"masterId", toStd(into)}},
                                    SqlWhere().eq(QStringLiteral("masterId"), toStd(from)).eq(QStringLiteral("status"), toStd(kSubscribe)));
            });
            change.publish(kSubOrderEvent, kClosed, batch.toJson());
            change.records.back().createdAt = mergeMs;
            change.publish(kOrderEvent, kPatch, order.toJson());
            change.records.back().createdAt = mergeMs;
            closeInto(change, id, true);
            TableOrderRules::mergeLinesById(lines, order.cartList);
            count += 1 + int(preOrders.size());
            ++merged;
        }
        if (merged == 0)
            co_return false;
        master.cartList = std::move(lines);
        if (!recalc(master))
            co_return false;
        OrderEntity stored = master;
        stored.updatedAt = Clock::current().nowMs();
        change.write([orders, stored](SqlConnection&) { orders->upsertIn(stored); });
        change.publish(kOrderEvent, kPatch, master.toJson());
        change.then([this, master] {
            keepOrder(master);
            refreshTableList();
        });
        co_return commitChange(change, QStringLiteral("merging tables"), QStringLiteral("合单失败，请重试"));
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("merging tables: ") + QString::fromUtf8(e.what()));
        ToastUtils::toastError(QStringLiteral("合单失败，请重试"));
        co_return false;
    }
}
