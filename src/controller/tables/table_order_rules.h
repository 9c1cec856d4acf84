#pragma once
// The bookkeeping of a table's orders that needs no storage: lines merged by id, a refund booked
// on the batches that sold the dish, the serial of a merge batch, the lines of a pre-settlement
// bill, a refund taken off the master order. Pure functions, table-tested.
#include "model/order_entity.h"
#include <QString>
#include <vector>

class TableOrderRules {
public:
    // Lines merged into `into` by line id: a known id adds number and refundNumber (exactly), a
    // new id is appended, in the order met.
    static void mergeLinesById(std::vector<GoodsCartEntity>& into, const std::vector<GoodsCartEntity>& lines);

    // What a refund booking did: the sub-orders changed (indexes into the list, each once, in the
    // order booked) and the quantity no batch could take (0 or below).
    struct Booking {
        std::vector<size_t> changed;
        double unbooked = 0.0;
    };
    // Books refundNumber (negative) of the line lineId on the batches that sold it, newest batch
    // first (by createdAt; refund orders and cancelled or waiting pre-orders never take part): each
    // matching line takes at most what is left of it (number + refundNumber).
    static Booking bookRefund(std::vector<OrderEntity>& subOrders, const QString& lineId, double refundNumber);

    // "1023-3": the master's serial and the batch's place among its sub-orders (count + 1).
    static QString serialSuffix(const QString& masterSerial, int subOrderCount);

    // The master's lines after a refund order: each refunded line keeps number + refundNumber
    // when that is above 0 and is dropped otherwise; lines the master lacks are ignored.
    static void takeRefundOffMaster(std::vector<GoodsCartEntity>& master, const std::vector<GoodsCartEntity>& refundLines);

    // The time-charge line (the fee line a master order keeps under its table's id).
    static bool isTimeChargeLineOf(const GoodsCartEntity& line, const QString& tableId);
    static bool isTimeCharge(const GoodsCartEntity& line);

    // A fee line is the table's it was charged for. The running one of a party stands under the
    // order's table id (the recompute replaces it); one merged in from another table gets an id of
    // its own, the table it was charged for and the order it came from, so that no recompute takes
    // it for the running one, wherever the order stands later.
    static QString mergedFeeLineId(const QString& tableId, const QString& orderId);
    // The lines of a table's order merged into another master order: its fee line frozen under
    // its merged id and named after its table ("A02房台费").
    static void freezeMergedFee(OrderEntity& merged);
    // The party moved to another table: the order stands at toId, the running fee line of fromId
    // goes (the recompute charges on under toId), and a fee line merged in from toId earlier keeps
    // its amount.
    static void moveToTable(OrderEntity& order, const QString& fromId, const QString& toId, const std::optional<QString>& toName);
};
