#pragma once
// A table's master order as another till sent it, held to the batches stored here for it. Two
// tills that place a batch on one table at the same moment each send the master order as they
// left it, without the other's batch, while every batch reaches every till by its own record. So
// a relayed master order never replaces this till's whole: each dish its batches account for
// stands in it at what those batches still hold (ordered, less what the table's refunds took
// back); a dish no batch here knows (another till's batch on its way, an order of the backend)
// stays as it was sent, and so does the table's fee.
#include "model/order_entity.h"
#include <QString>
#include <vector>

class RelayedMasterOrder {
public:
    // A table's open master order, the kind the floor keeps.
    static bool isOpenTableOrder(const OrderEntity& order);
    // Sets the dishes of `master` to what its batches ("closed", "merge") and refund orders among
    // `subOrders` hold; the other sub-orders and those of other master orders are passed over.
    // True when a line was changed, added or taken off.
    static bool holdBatches(OrderEntity& master, const std::vector<OrderEntity>& subOrders);
    // The sub-orders stored for the master order, read inside the caller's transaction (throws).
    static std::vector<OrderEntity> subOrdersIn(const QString& masterId);
    // Whether the stored batches would change the relayed order (read outside a transaction).
    static bool lacksBatches(const OrderEntity& master);
};
