#pragma once
// The working values of one recomputation, shared by its steps; nothing here outlives the call.
#include "model/order_entity.h"
#include "utils/order_calc/calc_arith.h"
#include "utils/order_calc/order_calc_context.h"
#include <QStringList>
#include <vector>

struct RecalcState {
    RecalcState(OrderEntity& o, const OrderCalcContext& c) : order(o), ctx(c), arith(c.decimalsDigits) {}

    OrderEntity& order;
    const OrderCalcContext& ctx;
    CalcArith arith;

    std::vector<OrderEntityDiscountAmountList> entries; // the new entry list
    QStringList appliedPromotionIds;
    bool wholeOrderDiscountPresent = false; // the old list had a "discount" entry
    bool couponPresent = false;
    QString sendTypeBefore;
    bool allTakeaway = true;

    Decimal originSum;      // O: list totals of the lines, plus the table fee
    Decimal refundSum;
    Decimal packSum;
    Decimal recipeSum;
    Decimal memberPriceSum; // G: the member-priced lines' savings (negative)
    Decimal discountSum;    // d
    Decimal paidSum;        // P
    Decimal payable;        // H

    // salePrice x f at 4 places (never below 0), then the line total at the cash decimals: how a
    // coupon or promotion spreads its discount over a line.
    void scaleLine(GoodsCartEntity& line, const Decimal& f) const
    {
        Decimal sale = CalcArith::roundAt(CalcArith::dec(line.salePrice) * f, 4);
        if (sale.isNegative())
            sale = Decimal(); // a reduction never makes a price negative
        line.salePrice = sale.toDouble();
        line.totalPrice = arith.cash(sale * CalcArith::dec(line.number));
    }

    // Appends an entry as the discount entries are built from {"id", "type", "name", "amount"}.
    void addEntry(const QString& id, const QString& type, const QString& name, const Decimal& amount)
    {
        OrderEntityDiscountAmountList e;
        e.id = id;
        e.type = type;
        e.name = name;
        e.amount = amount.toDouble();
        entries.push_back(std::move(e));
    }
};
