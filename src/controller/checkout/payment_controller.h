#pragma once
// The checkout of one order ("/order/payment"). The route's argument is the checkout's own copy
// of the order; the controller keeps it recomputed after every change, offers the shop's pay
// types as tiles, turns the amount typed into one payment step at each settle and hands it to
// the payment service or a payment dialog. Every paid step comes back through callbackOrderPay;
// checkOrderSuccess closes the order once its payments reach the amount due.
//
// Closing writes the order row, the change row and the "orderEvent"/"closed" record in one
// transaction; from that commit on the checkout counts as closed, and any later payment for it
// is reported as one to refund instead of closing, uploading or printing the order again. Sell-out
// counts, printing, statistics and the member's figures follow, each on a best-effort basis.
#include "common/completer.h"
#include "common/controller.h"
#include "common/observable.h"
#include "model/member_info_entity.h"
#include "model/sales_clerk_entity.h"
#include "service/pay_callback.h"
#include "service/sync/checkout_sync_hooks.h"
#include "state/checkout/payment_state.h"
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class CheckoutCashier;
struct OrderCalcContext;

class PaymentController : public Controller, public CheckoutSyncHooks, public std::enable_shared_from_this<PaymentController> {
    Q_OBJECT
public:
    static inline const QString route = QStringLiteral("/order/payment");

    PaymentController();
    ~PaymentController() override;
    static PaymentController* find();
    // Puts a fresh controller into the registry (also as the sync engine's CheckoutSyncHooks).
    static PaymentController* create();

    void onInit() override;
    void onReady() override;
    void onClose() override;
    // The start of a checkout on that order (onInit runs it with the route's argument); completes
    // when the order, its member and its stored payments are loaded.
    QCoro::Task<void> start(OrderEntity order);
    // Completes when the start has run.
    QCoro::Task<void> started();

    PaymentState state;
    // The amount to take with the chosen tile, and the change or the amount still due.
    Observable<QString> amountField;
    Observable<QString> changeField{QStringLiteral("0.00")};
    std::vector<PayTypeInfoEntity> allPayTypes;
    // Promotions the cashier took off this order.
    QStringList excludedPromotionIds;
    bool cashChosen = false;

    // One payment step from the amount typed (the keypad's "结算", the scan-code and
    // charge-to-account tiles); an order its payments cover already (a deposit above the bill)
    // is closed instead, its excess booked as the change.
    QCoro::Task<void> settle();
    // settle, dropped while one runs and for 2 s after it (a double press pays once).
    QCoro::Task<void> settleThrottled();
    QCoro::Task<void> getPayTypeAllList();
    // An empty member removes the member (and its card tiles).
    void setMemberInfo(const MemberInfoEntity& member);
    void getCardPayList();
    QCoro::Task<std::optional<MemberInfoEntity>> refreshMemberById(QString memberId);
    // Usable coupons first, each marked for this order.
    std::vector<CouponInfoEntity> checkMemberCouponList(std::vector<CouponInfoEntity> coupons) const;
    // The ids of the promotions the last recomputation applied.
    void checkSalePromotion(const QStringList& appliedIds);
    void setRemark(const QString& remark);
    void saveOrderServiceClerk(const SalesClerkEntity& clerk);

    // A tile tapped: true when the step starts at once (scan code, charge to account).
    bool selectPayType(const PayTypeInfoEntity& tile);
    // The tile is the chosen one (each member card has its own tile).
    bool isSelected(const PayTypeInfoEntity& tile) const;
    enum class Wipe { yuan, jiao, fen };
    // Rounds the payable down (after the discount right); each wipe replaces the earlier one.
    QCoro::Task<void> wipeZero(Wipe kind);
    // The wiped amount of a payable p (static for the tests of the rule).
    static double wipedAmount(double payable, Wipe kind);
    // "取消" on an entry of the discount popup.
    void cancelDiscount(const OrderEntityDiscountAmountList& entry);
    // Whole-order discount and points: the right, then the order the dialog works on (without
    // its own earlier entry, recomputed); null when not permitted or the recomputation failed.
    QCoro::Task<std::optional<OrderEntity>> discountDialogOrder(QString entryId);
    // The dialog's entry (amount positive) put on the order.
    void applyDiscountEntry(const OrderEntityDiscountAmountList& entry);
    // A coupon picked in the coupon dialog: true when it went onto the order.
    bool pickCoupon(const CouponInfoEntity& coupon);
    // Re-announces the order, which recomputes it.
    void refreshOrder();

    // The step's owner: adds the paid row to the order and checks for the closing.
    QCoro::Task<void> callbackOrderPay(OrderEntityPaymentList row);
    QCoro::Task<void> checkOrderSuccess();
    // What settle hands to the payment service: callbackOrderPay while this checkout exists.
    PayCallback payCallback();

    // The order's lines priced as if nothing had been paid yet: the recomputation moves the line
    // totals towards the amount still due, which is not what a line costs (nor what the
    // receipt, the statistics and the backend are to be told).
    std::vector<GoodsCartEntity> linesAtFullPrice() const;

    // The order is closed (its closing committed).
    bool isSettled() const { return m_settled; }
    double restDue() const;
    CheckoutCashier* cashier() const { return m_cashier.get(); }

    // CheckoutSyncHooks
    QString settlingOrderId() const override { return state.order.get().id; }

Q_SIGNALS:
    // The steps of a closing, as they are passed ("start", "committed", "queued", "printed",
    // "done"); a closing that stops reports "failed".
    void closingStep(const QString& step);

private:
    // Takes the points deduction ("score" entry and deductScore) off an order.
    static void dropPoints(OrderEntity& o);
    void onOrderChanged();
    void onAmountChanged();
    OrderCalcContext calcContext();
    QCoro::Task<void> closeOrder(double paid);
    QCoro::Task<void> storeUnpaid();
    QCoro::Task<void> afterClosing(OrderEntity closed, double excess, bool wasCurrent);
    void refundNeeded(const OrderEntityPaymentList& row);
    // The checkout does not take this order: it goes back with that message.
    void refuse(const QString& why);

    std::shared_ptr<CheckoutCashier> m_cashier;
    bool m_permitted = true;
    bool m_refused = false; // closed or cancelled at opening
    bool m_inWatcher = false;
    bool m_closing = false;
    bool m_settled = false;
    Completer<void> m_started;
};
