#pragma once
// A refund as pure functions over records, so that every rule can be tested without a screen or
// a database. A refund is an order of its own ("refund", masterId the refunded order) whose lines
// carry the returned quantities as negative refundNumber and whose payment rows are negative;
// the refunded order keeps its status and gathers its refunds in refundAmount, amount and its
// lines' refundNumber.
//
// What a refund may return is bounded by what is left: each line returns its share of what it
// was sold for (its totalPrice after every discount), a line refunded to its end returns exactly
// its rest, a refund of everything that is left returns exactly what remains paid (by the order's
// own account or by the refunds stored here, whichever leaves less), and a refund worth more than
// that is refused.
#include "model/cashier_info_entity.h"
#include "model/order_entity.h"
#include "model/shop_info_entity.h"
#include "model/terminal_info_entity.h"
#include "utils/order_calc/order_calc_context.h"
#include <QString>
#include <optional>
#include <vector>

// Who makes a refund order, and its fresh numbers.
struct RefundOrderOrigin {
    CashierInfoEntity clerk;
    ShopInfoEntity shop;
    TerminalInfoEntity terminal;
    QString id;      // a new order id
    QString orderNo; // a new order number
    qint64 serialNo = 1;
    qint64 nowMs = 0;
    QString remark;
};

// A priced refund order, or the reason it cannot be made.
struct RefundComputation {
    std::optional<OrderEntity> order;
    QString error;
    explicit operator bool() const { return order.has_value(); }
};

class RefundOrderBuilder {
public:
    // The stamp "已退": something was paid and at least all of it has been refunded.
    static bool isFullyRefunded(const OrderEntity& order);

    // The refund order of refunded, with no lines yet. Throws std::invalid_argument when the clerk
    // has no employee record or the shop no id.
    static OrderEntity start(const OrderEntity& refunded, const RefundOrderOrigin& origin);

    // For each line of refunded, the quantity that may still be refunded: the smaller of what the
    // order itself says is left (number + refundNumber) and what the refunds stored here leave
    // (number + their refunded quantities of the line), never below 0.
    static std::vector<double> refundableNumbers(const OrderEntity& refunded, const std::vector<OrderEntity>& earlierRefunds);
    // Writes refundableNumbers into the lines' maxRefundNumber.
    static void setRefundableNumbers(OrderEntity& refunded, const std::vector<OrderEntity>& earlierRefunds);

    // The whole order must go back at once: a charge to an on-account customer, a "cheapFree"
    // promotion, or more than one payment row.
    static bool wholeRefundOnly(const OrderEntity& refunded);

    // The refund lines for the quantities typed per line of refunded (in line order): copies of
    // the lines with refundNumber = -q, q cut to [0, maxRefundNumber]; lines at 0 are left out.
    static std::vector<GoodsCartEntity> refundLines(const OrderEntity& refunded, const std::vector<double>& quantities);

    // Prices the refund order with these lines (OrderCalcUtils::refundOrderCalc), then bounds each
    // line and the whole by what is left of refunded (its lines' maxRefundNumber must be set).
    // With no lines at all, the refund is what remains paid. A calculation failure (toasted by the
    // calculation) or a refund worth more than the rest gives the error text.
    static RefundComputation compute(OrderEntity refund, std::vector<GoodsCartEntity> lines, const OrderEntity& refunded,
                                     const std::vector<OrderEntity>& earlierRefunds, const OrderCalcContext& ctx);

    // The payment rows that return refundAmount (negative): one row returns it all; several rows
    // (only a whole refund has them) are each returned in full. Copies with new ids, status 1 and
    // relationId the row they return.
    static std::vector<OrderEntityPaymentList> paymentRows(const OrderEntity& refunded, double refundAmount, qint64 nowMs);

    // refunded after the refund: line quantities, discount entries, refundAmount, amount (never
    // below 0), updatedAt, and the refund first in its refundOrderList.
    static OrderEntity applied(OrderEntity refunded, const OrderEntity& refund, qint64 nowMs);
    // A copy of an order from the backend with the refunds stored here that it does not show yet
    // (their upload still on its way): each line refunded at least as far as they refunded it,
    // and the order at least by their sum.
    static OrderEntity withLocalRefunds(OrderEntity copy, const std::vector<OrderEntity>& earlierRefunds);
    // The entry of refundOrderList that stands for a refund order.
    static OrderEntityRefundOrderList summary(const OrderEntity& refund);

    // The refund order of a refused online order (what the backend returns the money by): its
    // lines with refundNumber = number and number 0, priced by the calculation but returning what
    // each line was sold for, refundAmount what the order paid (positive), the payments negated.
    static std::optional<OrderEntity> refusal(const OrderEntity& refused, const RefundOrderOrigin& origin, const OrderCalcContext& ctx);

    // The text of a refund worth more than what is left.
    static QString overRefundText() { return QStringLiteral("退单金额不能大于可退额"); }
};
