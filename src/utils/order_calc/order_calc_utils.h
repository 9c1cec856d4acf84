#pragma once
// Prices orders. orderCalc recomputes a whole order in place after every change (line prices,
// member prices, pack fees and recipes, the table time fee, coupons, sales promotions, the
// checkout's discounts, points and wipe-zero, the payable amount and its rounding rest);
// refundOrderCalc prices a refund order; the two small helpers serve the checkout. Nothing is
// looked up: the caller passes what the calculation needs in an OrderCalcContext.
#include "common/decimal.h"
#include "utils/order_calc/order_calc_context.h"
#include <QList>
#include <QString>
#include <optional>
#include <vector>

struct OrderEntity;
struct OrderEntityDiscountAmountList;

struct GoodsCartEntity;
class CartScope;

class OrderCalcUtils {
public:
    // The toast of every failed calculation.
    static QString errorText() { return QStringLiteral("计算订单错误！"); }

    // Recomputes the order in place and returns it; null after the error has been logged and
    // toasted (the order keeps what the steps before the failure wrote).
    static OrderEntity* orderCalc(OrderEntity& order, const OrderCalcContext& ctx);

    // Prices a refund order (lines carry the returned quantity in refundNumber), changing it in
    // place, and returns a fresh copy of it made through its JSON form; null on failure.
    static std::optional<OrderEntity> refundOrderCalc(OrderEntity& order, const OrderCalcContext& ctx);

    // The paid amount of a member top-up order (its payable amount is fixed by the top-up).
    static OrderEntity* orderMemberChargeCalc(OrderEntity& order, const OrderCalcContext& ctx);

    // Amounts a customer is likely to hand over for x, ascending: x itself, then the banknote
    // amounts (1, 5, 10, 20, 50, 100 above the last whole hundred) that cover it.
    static QList<double> getCashPayGroup(double amount);

    // base + the line's recipe surcharge, + its pack fee when it is take-away.
    static double calcPackPlus(double base, const GoodsCartEntity& line);
    static Decimal packPlus(const Decimal& base, const GoodsCartEntity& line);

    // Sum of totalPrice (or of number, with returnCartNumber) over the lines in scope, leaving out
    // member-priced lines when asked.
    static Decimal cartListTotal(const std::vector<GoodsCartEntity>& lines, bool leaveOutMemberPriced,
                                 const CartScope& scope, bool returnCartNumber = false);
    static double calcCartListTotalPrice(const std::vector<GoodsCartEntity>& lines, bool leaveOutMemberPriced,
                                         const CartScope& scope, bool returnCartNumber = false);

    // The table time fee of a master order by the party's rule (see TableFeeCalc).
    static OrderEntity& tableServiceAmountCalc(OrderEntity& order, const TableReckonRulesEntity& rule,
                                               const OrderCalcContext& ctx);

    // The order the discount and points dialogs work on: a copy without the entries of entryId
    // ("discount" or "score"), recomputed; null when the recomputation fails. A plain copy, so
    // the coupons on the order (not part of its stored form) still count.
    static std::optional<OrderEntity> dialogCopy(const OrderEntity& order, const QString& entryId, const OrderCalcContext& ctx);
    // Puts an entry from the discount or points dialog on the order: its amount negated, in
    // place of the entry of the same type (else appended); every wipe-zero entry goes, as it was
    // made for the old amount. A points entry also sets deductScore. Recompute afterwards.
    static void putDialogEntry(OrderEntity& order, OrderEntityDiscountAmountList entry);
};
