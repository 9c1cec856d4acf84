#pragma once
// Rows that the priced raster tickets (receipt, sub-order, pre-checkout bill, refund) draw the
// same way: the column heads and a cart line's row with its 规格 and options.
#include <QString>

class CanvasUtils;
struct CartGroup;
struct CartLineTexts;
struct PrintContext;
struct OrderEntity;
struct OrderEntityDiscountAmountList;
struct GoodsCartEntity;

class TicketRows {
public:
    // "品名", "单价", "数量", "小计" in widths 4, 3, 2, 3 (80 mm) or 3, 3, 3, 3 (58 mm).
    static void headRow(CanvasUtils& c, bool wide);
    // 80 mm: the name and unit beside price, quantity and amount, then 规格 and options below;
    // 58 mm: the name, unit, 规格 and options (the name followed by nameGap) above a row of the
    // figures whose first cell is empty.
    // "---热菜(181.41)---", centred: a category group's name and total.
    static void groupHead(CanvasUtils& c, const PrintContext& ctx, const CartGroup& g);
    // The order's terminal in brackets and its cashier's code ("000" without one).
    static QString cashierOf(const OrderEntity& o);
    // When the order has a discount: the original amount, each discount but the wipe-zero, the
    // total discount; the last wipe-zero entry (null when none or no discount).
    static const OrderEntityDiscountAmountList* discounts(CanvasUtils& c, const PrintContext& ctx, const OrderEntity& o);
    // The member's points and balance as the receipt settings ask, after a rule.
    static void member(CanvasUtils& c, const PrintContext& ctx, const OrderEntity& o);
    static void lineRows(CanvasUtils& c, bool wide, const GoodsCartEntity& line, const CartLineTexts& t,
                         const QString& nameGap = QStringLiteral(" "));
};
