#pragma once
// The figures of one shift, computed from what the local tables hold: the paid and refund
// orders, the stored-value and card top-ups and the goods-sales rows, into one hand-over record.
// Pure: it reads only its arguments, so the shift page, the closing and the tests get the same
// answer from the same rows. Sums are exact decimals; each total becomes a double once, unrounded.
#include "model/cashier_info_entity.h"
#include "model/handover_work_record_entity.h"
#include "model/member_charge_record_entity.h"
#include "model/order_entity.h"
#include "model/sale_statistic_info_entity.h"
#include "model/shop_info_entity.h"
#include "model/terminal_info_entity.h"
#include <QStringList>
#include <vector>

class HandoverFigures {
public:
    // What the record is computed from; lists in the order the tables give them (newest first).
    struct Inputs {
        // The orders this till took; a sale without the prepayments another till took on it.
        std::vector<OrderEntity> orders;
        // The prepayments this till took on sales another till closed in the shift: money in its
        // drawer, counted as payments, the sales being the other till's.
        std::vector<OrderEntityPaymentList> prepayments;
        std::vector<MemberChargeRecordEntity> recharges;
        std::vector<MemberChargeRecordEntity> cardRecharges;
        std::vector<SaleStatisticInfoEntity> statistics;
    };
    struct Context {
        QString id;
        qint64 startTime = 0;
        qint64 endTime = 0;
        ShopInfoEntity shop;
        CashierInfoEntity clerk;
        TerminalInfoEntity terminal;
        double prepareAmount = 0.0;
    };
    struct Result {
        HandoverWorkRecordEntity record;
        // One line per row that could not be read in full (it counted as far as it could:
        // a missing amount as 0, a missing pay-type id under its pay type).
        QStringList problems;
    };

    static Result compute(const Inputs& in, const Context& context);
};
