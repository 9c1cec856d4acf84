#include "service/sync/relayed_master_order.h"
#include "common/decimal.h"
#include "model/enums.h"
#include "sql/service/sub_order_sql_service.h"
#include "sql/sql_where.h"
#include <algorithm>
#include <numeric>

bool RelayedMasterOrder::isOpenTableOrder(const OrderEntity& order)
{
    return !order.tableId.value_or(QString()).isEmpty() && order.status == enumName(OrderStatus::opening);
}

namespace {
// One dish as the table's batches hold it.
struct HeldDish {
    GoodsCartEntity line; // as the oldest batch that ordered it has it
    Decimal number;
};
} // namespace

bool RelayedMasterOrder::holdBatches(OrderEntity& master, const std::vector<OrderEntity>& subOrders)
{
    const QString closed = enumName(OrderStatus::closed);
    const QString merge = enumName(OrderStatus::merge);
    const QString refund = enumName(OrderStatus::refund);
    std::vector<size_t> order(subOrders.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Oldest batch first: a dish first ordered there gives the line its place.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return subOrders[a].createdAt.value_or(0) < subOrders[b].createdAt.value_or(0); });
    std::vector<HeldDish> held;
    auto find = [&held](const QString& id) {
        return std::find_if(held.begin(), held.end(), [&](const HeldDish& d) { return d.line.id == id; });
    };
    for (size_t i : order) {
        const OrderEntity& sub = subOrders[i];
        if (sub.masterId != std::optional<QString>(master.id) || (sub.status != closed && sub.status != merge))
            continue;
        for (const GoodsCartEntity& line : sub.cartList) {
            // The table's fee is the master order's own (a merged table's froze in its batch).
            if (line.typeEnum == enumName(GoodsType::timeCharge) || line.id.isEmpty())
                continue;
            auto it = find(line.id);
            if (it == held.end())
                held.push_back({line, Decimal::fromDouble(line.number)});
            else
                it->number += Decimal::fromDouble(line.number);
        }
    }
    // What the refunds took back (each refund is also booked on its batches, but a till that lacks
    // the batch books it on none: the refund order is what every till has).
    for (const OrderEntity& sub : subOrders) {
        if (sub.masterId != std::optional<QString>(master.id) || sub.status != refund)
            continue;
        for (const GoodsCartEntity& line : sub.cartList) {
            auto it = find(line.id);
            if (it != held.end())
                it->number += Decimal::fromDouble(line.refundNumber);
        }
    }
    bool changed = false;
    auto& cart = master.cartList;
    for (const HeldDish& d : held) {
        const double left = d.number.sign() > 0 ? d.number.toDouble() : 0.0;
        auto it = std::find_if(cart.begin(), cart.end(), [&](const GoodsCartEntity& l) { return l.id == d.line.id; });
        if (it == cart.end()) {
            if (left <= 0)
                continue;
            GoodsCartEntity line = d.line;
            line.number = left;
            line.refundNumber = 0;
            cart.push_back(std::move(line));
            changed = true;
        } else if (left <= 0) {
            cart.erase(it);
            changed = true;
        } else if (Decimal::fromDouble(it->number) != Decimal::fromDouble(left)) {
            it->number = left;
            changed = true;
        }
    }
    return changed;
}

std::vector<OrderEntity> RelayedMasterOrder::subOrdersIn(const QString& masterId)
{
    return SubOrderSqlService().listIn(SqlWhere().eq(QStringLiteral("masterId"), toStd(masterId)));
}

bool RelayedMasterOrder::lacksBatches(const OrderEntity& master)
{
    OrderEntity copy = master;
    return holdBatches(copy, subOrdersIn(master.id));
}
