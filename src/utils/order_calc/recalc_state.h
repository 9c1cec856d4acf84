#pragma once
// The working values of one recomputation, shared by its steps; nothing here outlives the call.
#include "model/order_entity.h"
#include "utils/order_calc/calc_arith.h"
#include "utils/order_calc/order_calc_context.h"
#include "utils/order_calc/string_numbers.h"
#include "utils/order_calc/work_line.h"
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

    // The cart's lines with their figures, in the cart's order. Lines added at the end since the
    // last call are read then; after any other change to the cart's shape (lines removed or
    // replaced) call replaceLines, or the figures are read again in full.
    std::vector<WorkLine>& lines();
    // Set by the pricing step, which computes each line's figures itself.
    void setLines(std::vector<WorkLine> priced) { m_lines = std::move(priced); }
    // Keeps the cart lines not marked in `drop` (by position), in their order, then moves the
    // lines at `appended` (marked, and already changed in place) to the end, in that order; each
    // line keeps its figures.
    void regroupLines(const std::vector<char>& drop, const std::vector<size_t>& appended);

    // Which lines a coupon's or promotion's keys reach, by position in lines(): bar codes,
    // categories (a line's category or its top-level part before the first "."), or the whole
    // order; never a price-locked line. The cart's bar codes and categories are numbered once, so
    // each test is a lookup.
    enum class Reach { wholeOrder, barCodes, categories };
    std::vector<char> reach(Reach by, const std::vector<QStringView>& keys);
    // The sum of the totals (or of the quantities) of the lines reached, member-priced lines left
    // out when asked.
    Decimal sumOf(const std::vector<char>& reached, bool leaveOutMemberPriced, bool quantities = false);

    // salePrice x f at 4 places (never below 0), then the line total at the cash decimals: how a
    // coupon or promotion spreads its discount over a line.
    void scaleLine(WorkLine& w, const Decimal& f) const
    {
        Decimal sale = CalcArith::roundAt(w.salePrice * f, 4);
        if (sale.isNegative())
            sale = Decimal(); // a reduction never makes a price negative
        w.setSalePrice(sale);
        w.setTotalPrice(arith.cashD(sale * w.number));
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

private:
    void pointAtCart();
    void numberKeys();
    std::vector<WorkLine> m_lines;
    // Per line: the numbers of its bar code, its category and the category's top-level part (-1
    // when absent), for the lines numberKeys last saw.
    struct LineKeys {
        int code = -1;
        int category = -1;
        int top = -1;
    };
    std::vector<LineKeys> m_keys;
    const GoodsCartEntity* m_keysOf = nullptr; // the first line when they were numbered
    StringNumbers m_codes;
    StringNumbers m_categories;
};
