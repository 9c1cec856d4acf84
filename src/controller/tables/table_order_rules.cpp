/*
 * Adjusts order lines in memory and leaves pricing and storing to the caller. For batches, number
 * is what was sold, refundNumber is zero or negative, and their sum is what is left;
 * takeRefundOffMaster lowers the master's number itself instead. Fee lines are told apart by id: a
 * time-charge line whose id equals the table's is the running one, and freezeMergedFee and
 * moveToTable give it another id or remove it.
 */
#include "controller/tables/table_order_rules.h"
#include "common/decimal.h"
#include "model/enums.h"
#include <algorithm>
#include <numeric>

void TableOrderRules::mergeLinesById(std::vector<GoodsCartEntity>& into, const std::vector<GoodsCartEntity>& lines)
{
    for (const GoodsCartEntity& line : lines) {
        auto it = std::find_if(into.begin(), into.end(), [&](const GoodsCartEntity& l) { return l.id == line.id; });
        if (it == into.end()) {
            into.push_back(line);
            continue;
        }
        // Only the quantities are added. Price fields stay those of the first line met, so totals
        // must be recalculated afterwards.
        it->number = Money::add(it->number, line.number);
        it->refundNumber = Money::add(it->refundNumber, line.refundNumber);
    }
}

TableOrderRules::Booking TableOrderRules::bookRefund(std::vector<OrderEntity>& subOrders, const QString& lineId, double refundNumber)
{
    Booking b;
    // Indexes are sorted instead of the batches, so the caller's list keeps its order and the
    // returned indexes fit it.
    std::vector<size_t> order(subOrders.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Newest first; batches of one moment keep their stored order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t c) {
        return subOrders[a].createdAt.value_or(0) > subOrders[c].createdAt.value_or(0);
    });
    Decimal toBook = Decimal::fromDouble(refundNumber);
    for (size_t i : order) {
        if (toBook.sign() >= 0)
            break;
        OrderEntity& sub = subOrders[i];
        // Only batches that were placed on the table sold the dish.
        if (sub.status != enumName(OrderStatus::closed) && sub.status != enumName(OrderStatus::merge))
            continue;
        bool touched = false;
        for (GoodsCartEntity& line : sub.cartList) {
            if (toBook.sign() >= 0)
                break;
            if (line.id != lineId)
                continue;
            const Decimal left = Decimal::fromDouble(line.number) + Decimal::fromDouble(line.refundNumber);
            if (left.sign() <= 0)
                continue;
            // Takes the smaller of what is still to book and what is left. Booking -3 with 2 left
            // in the newest batch and 5 in the next puts -2 on the first and -1 on the second.
            const Decimal take = (toBook + left).sign() >= 0 ? toBook : -left;
            line.refundNumber = (Decimal::fromDouble(line.refundNumber) + take).toDouble();
            toBook -= take;
            touched = true;
        }
        if (touched)
            b.changed.push_back(i);
    }
    b.unbooked = toBook.toDouble();
    return b;
}

QString TableOrderRules::serialSuffix(const QString& masterSerial, int subOrderCount)
{
    return masterSerial + QLatin1Char('-') + QString::number(std::max(0, subOrderCount) + 1);
}

void TableOrderRules::takeRefundOffMaster(std::vector<GoodsCartEntity>& master, const std::vector<GoodsCartEntity>& refundLines)
{
    for (const GoodsCartEntity& r : refundLines) {
        auto it = std::find_if(master.begin(), master.end(), [&](const GoodsCartEntity& l) { return l.id == r.id; });
        if (it == master.end())
            continue;
        // A number of 3 with a refund of -1 stays as 2; with -3 the line goes.
        const double left = Money::add(it->number, r.refundNumber);
        if (left > 0)
            it->number = left;
        else
            master.erase(it);
    }
}

bool TableOrderRules::isTimeCharge(const GoodsCartEntity& line) { return line.typeEnum == enumName(GoodsType::timeCharge); }

bool TableOrderRules::isTimeChargeLineOf(const GoodsCartEntity& line, const QString& tableId)
{
    return isTimeCharge(line) && line.id == tableId;
}

QString TableOrderRules::mergedFeeLineId(const QString& tableId, const QString& orderId) { return tableId + QLatin1Char('-') + orderId; }

void TableOrderRules::freezeMergedFee(OrderEntity& merged)
{
    const QString tableId = merged.tableId.value_or(QString());
    for (GoodsCartEntity& l : merged.cartList)
        if (isTimeChargeLineOf(l, tableId)) {
            // The new id no longer equals the table's, so a second call skips the line and the
            // name is not prefixed twice.
            if (merged.tableParty)
                l.name = merged.tableParty->tableName.value_or(QString()) + l.name;
            l.id = mergedFeeLineId(tableId, merged.id);
        }
}

void TableOrderRules::moveToTable(OrderEntity& order, const QString& fromId, const QString& toId, const std::optional<QString>& toName)
{
    auto& cart = order.cartList;
    // Left in place, the old fee line would no longer match the order's table id, and the
    // recompute would not replace it.
    cart.erase(std::remove_if(cart.begin(), cart.end(), [&](const GoodsCartEntity& l) { return isTimeChargeLineOf(l, fromId); }), cart.end());
    // Merged before its fee lines had ids of their own: the target's fee stays the target's.
    for (GoodsCartEntity& l : cart)
        if (isTimeChargeLineOf(l, toId))
            l.id = mergedFeeLineId(toId, order.id);
    order.tableId = toId;
    if (order.tableParty) {
        order.tableParty->tableId = toId;
        order.tableParty->tableName = toName;
    }
}
