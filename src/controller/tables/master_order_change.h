#pragma once
// The one way a table's open master order changes. Whoever changes it (a batch, a pre-order's
// confirmation, a member, a pause, a refund, a move, a merge) hands over what to do to the order,
// never a copy of the order: inside one transaction the table's stored open order is read afresh,
// the edit is applied to it, the result recomputed and written, and its "orderEvent" ("patch")
// stored with the change's other rows and records. A copy taken earlier (the selling page's, the
// floor's) is never written back, so batches placed meanwhile by another till or accepted on line
// stay on the order.
//
// The table floor runs it under its lock and keeps the result (TableController::changeMasterOrder,
// which the cashier reaches through CashierTableHooks); without a floor, commit() runs it alone.
#include "model/order_entity.h"
#include "model/sync_data_info_entity.h"
#include "utils/order_calc/order_calc_context.h"
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

class SqlConnection;

class MasterOrderChange {
public:
    struct Edit {
        QString tableId;
        // The master order the change was made for (a batch's masterId); another open order of
        // the table refuses it. Empty: the table's open order, whichever it is.
        QString masterId;
        // Applies the change to the fresh order; false: there is nothing to do (nothing is written).
        // May read on the connection (the throwing reads).
        std::function<bool(OrderEntity& master, SqlConnection& c)> apply;
        // The change's own rows and records, written after the master (its records follow the
        // master's "orderEvent"/"patch").
        std::function<void(const OrderEntity& master, SqlConnection& c, std::vector<SyncDataInfoEntity>& records)> alongside;
        bool recompute = true;
        // The route of the master's "orderEvent" ("cancelled" when a cancel ends it).
        QString route = QStringLiteral("patch");
    };
    enum class Outcome { changed, unchanged, noMaster, otherMaster, notStored };
    struct Result {
        Outcome outcome = Outcome::notStored;
        OrderEntity master; // as stored (changed), or as it is (unchanged, otherMaster)
        QString refusal;    // notStored: why the edit was refused, for the cashier (empty: a failure)
        bool changed() const { return outcome == Outcome::changed; }
    };
    // Thrown by an edit that the order as stored refuses (its whole transaction rolls back); the
    // cashier is told why.
    struct Refused : std::runtime_error {
        explicit Refused(const QString& cashierText) : std::runtime_error(cashierText.toStdString()), why(cashierText) {}
        QString why;
    };

    // A batch placed on its table's master order (the batch's masterId): its lines merged in by
    // line id, its payment rows and discount entries moved to the master, the batch stored
    // "closed" with its payment rows and, when publishBatch, published "subOrderEvent"/"closed"
    // after the master. A batch stored as placed already (a repeated push, a second tap) is never
    // merged again: unchanged.
    static Edit placeBatch(OrderEntity batch, bool publishBatch);
    // A pre-order confirmed: its lines merged in, stored "closed" and published so, once. One that
    // is stored as cancelled (at another till, since its card was drawn) is refused: "该预点单已处理".
    static Edit confirmPreOrder(OrderEntity preOrder);

    // Inside the caller's transaction: read, edit, recompute, write, and the records appended.
    // Throws on a failed read, write or recomputation (the caller's transaction rolls back).
    static Result applyIn(SqlConnection& c, const Edit& edit, const OrderCalcContext& ctx, std::vector<SyncDataInfoEntity>& records);
    // In a transaction of its own, the records queued after the commit.
    static Result commit(const Edit& edit, const OrderCalcContext& ctx, const QString& what);
};
