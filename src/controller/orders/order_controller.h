#pragma once
// The controller of the orders screens: this shift's orders and the backend's history, the
// top-up and card-use records, the order detail actions (cancel, reprint, refund), the reopening
// of a paid order of the shift, the pick-up check, and the online orders with their acceptance
// and refusal. Registered by the "/main" binding after the cashier controller (whose state it
// reads) and the table floor; found by type from the pages, the dialogs and the checkout's
// closing. While it is up it is the engine's OnlineOrderSyncHooks (waiting orders go to the top
// of the online list).
//
// Every change it makes is written with its sync records in one transaction (SyncPublish::commit)
// and only then queued and printed: a failed write shows an error and publishes nothing.
#include "common/controller.h"
#include "controller/orders/order_settled_hooks.h"
#include "controller/shared/paged_list.h"
#include "model/member_card_verify_record_entity.h"
#include "model/member_charge_record_entity.h"
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include "service/sync/online_order_sync_hooks.h"
#include "state/orders/order_state.h"
#include <QString>
#include <memory>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class OrderCashier;
class OrderSqlService;
class SubOrderSqlService;
class NetOrderSqlService;
class SaleStatisticSqlService;
class PaymentListSqlService;
class MemberChargeRecordSqlService;
class MemberCardChargeRecordSqlService;
class MemberCardVerifyRecordSqlService;
class SqlConnection;
struct RefundOrderOrigin;

class OrderController : public Controller, public OnlineOrderSyncHooks, public OrderSettledHooks {
    Q_OBJECT
public:
    static constexpr int kMoreRows = 20;                     // a page this long offers loading more
    static constexpr qint64 kHistoryMs = 5184000LL * 1000;   // the backend history: 60 days back
    // The rights asked before an action, else a manager's authorisation.
    static inline const QString rightCancel = QStringLiteral("cancel");
    static inline const QString rightRefund = QStringLiteral("refund");
    static inline const QString rightRefundSub = QStringLiteral("refundSub");
    static inline const QString rightBackCheckout = QStringLiteral("backCheckout");

    OrderController();
    ~OrderController() override;
    static OrderController* find();

    void onInit() override;
    void onClose() override;

    OrderState state;
    std::unique_ptr<OrderSqlService> orderSqlService;
    std::unique_ptr<SubOrderSqlService> subOrderSqlService;
    std::unique_ptr<NetOrderSqlService> netOrderSqlService;
    std::unique_ptr<SaleStatisticSqlService> saleStatisticSqlService;
    std::unique_ptr<PaymentListSqlService> paymentListSqlService;
    std::unique_ptr<MemberChargeRecordSqlService> memberChargeRecordSqlService;
    std::unique_ptr<MemberCardChargeRecordSqlService> memberCardChargeRecordSqlService;
    std::unique_ptr<MemberCardVerifyRecordSqlService> memberCardVerifyRecordSqlService;
    // The refund reason and the order-number search text of the orders page.
    Observable<QString> refundRemarkController;
    Observable<QString> searchController;
    // The paged lists (the views bind their refresh lists to them).
    PagedList<OrderEntity> orderRefreshController{state.orderList, kMoreRows};
    PagedList<OrderEntity> netApiOrderRefreshController{state.netApiOrderList, kMoreRows};
    PagedList<OrderEntity> netOrderRefreshController{state.netOrderList, kMoreRows};
    PagedList<MemberChargeRecordEntity> chargeOrderRefreshController{state.chargeOrderList, kMoreRows};
    PagedList<MemberChargeRecordEntity> cardChargeOrderRefreshController{state.cardChargeOrderList, kMoreRows};
    PagedList<MemberCardVerifyRecordEntity> memberCardVerifyRecordRefreshController{state.memberCardVerifyRecordList, kMoreRows};

    // ---- The lists of the orders page (refresh: page 1 again; get: the next page)
    QCoro::Task<void> onOrderRefresh();
    QCoro::Task<void> getOrderList();
    QCoro::Task<void> onNetApiOrderRefresh();
    QCoro::Task<void> getNetApiOrderList();
    QCoro::Task<void> onChargeOrderRefresh();
    QCoro::Task<void> getChargeOrderList();
    QCoro::Task<void> onCardChargeOrderRefresh();
    QCoro::Task<void> getCardChargeOrderList();
    QCoro::Task<void> onMemberCardVerifyRecordRefresh();
    QCoro::Task<void> getMemberCardVerifyRecordList();
    // Looks the order up on the backend by its number and shows it. A local order of that id is
    // shown as stored here; an order only the backend has stays in memory (it never replaces a
    // local row and never counts in the shift).
    QCoro::Task<void> searchOrderByOrderNo(QString orderNo);
    // The search field lost the keyboard: the selling screen takes the keys (the scanner) again.
    void onSearchFocusChanged(bool hasFocus);
    MemberChargeRecordEntity setChargeOrderInfo(MemberChargeRecordEntity record);
    MemberCardVerifyRecordEntity setMemberCardVerifyRecord(MemberCardVerifyRecordEntity record);

    // ---- The chosen order
    // The stored order (busy overlay meanwhile), or none.
    QCoro::Task<std::optional<OrderEntity>> getInfoById(QString id);
    // Loads its refunds into refundOrderList and makes it orderInfo.
    QCoro::Task<void> setOrderInfo(OrderEntity order);
    QCoro::Task<std::vector<OrderEntity>> getSubOrderAllListByMasterId(QString masterId);
    // OrderSettledHooks: the checkout closed a paid order; it replaces its list row and, when it
    // is the shown order, the shown order.
    void orderSettled(const OrderEntity& closed) override;

    // ---- Detail actions
    // Cancels an open order (its table freed, the sell-out counts of a table order given back);
    // false when it could not be stored (an error shown, nothing published).
    QCoro::Task<bool> cancelOrder(OrderEntity order);
    // The receipt, or the kitchen tickets as a reprint, of an order; false (after the toast)
    // when no printer of the kind is set up.
    bool reprintReceipt(const OrderEntity& order);
    bool reprintKitchen(const OrderEntity& order);
    // The signed-in clerk has the right (else the screens ask a manager's authorisation).
    bool clerkAuthCheck(const QString& right) const;

    // ---- Refunds
    // Starts the refund of an order (or, with subOrder, of a table's sub-order): refundOrderInfo
    // becomes its refund order and refundTarget() the order with each line's refundable
    // quantity. False after a logged error.
    QCoro::Task<bool> initRefundOrder(OrderEntity order, bool subOrder = false);
    const OrderEntity& refundTarget() const { return m_refundTarget; }
    bool refundWholeOnly() const { return m_refundWholeOnly; }
    // The quantities typed per line of the target: refundCartList and the refund recomputed.
    void setRefundQuantities(const std::vector<double>& quantities);
    // The refund may be confirmed: something to give back and a successful computation.
    bool canConfirmRefund() const;
    // The confirmed refund: reason, payment rows, then saved (the sub-order's through the table
    // floor). False when it was not stored (an error shown).
    QCoro::Task<bool> confirmRefund();
    // The refund order and the refunded order after it, their statistics rows and their records
    // in one transaction; then the sell-out counts given back and the refund printed.
    QCoro::Task<bool> saveRefundOrder(OrderEntity refund, OrderEntity refunded);
    // Every refund ends here, confirmed or not.
    void resetRefund();

    // ---- Back checkout
    QCoro::Task<std::vector<OrderEntity>> getBackCheckoutOrderList(int page);
    // Reopens a paid order of the shift: a table order at its table, any other as a held order.
    QCoro::Task<bool> backCheckout(OrderEntity order);

    // ---- Pick-up check
    QCoro::Task<std::vector<OrderEntity>> getPickupOrderListByCode(QString code);
    QCoro::Task<bool> orderPickupConfirm(OrderEntity order);

    // ---- Online orders
    QCoro::Task<void> onNetOrderRefresh();
    QCoro::Task<void> getNetOrderList();
    OrderEntity setNetOrderInfo(OrderEntity order);
    // The "接单" button: accepts a waiting order the way the business mode takes it, or says why
    // it cannot.
    QCoro::Task<void> acceptNetOrder(OrderEntity order);
    // The restaurant's acceptance: a plain order, or a table batch into its table.
    QCoro::Task<void> updateWaitOrder(OrderEntity order);
    // Refuses a waiting order: cancelled, its payments returned through a refund order, the
    // backend told; all or nothing. False (after an error) when nothing was published.
    QCoro::Task<bool> refundNetOrder(OrderEntity order);
    // OnlineOrderSyncHooks: a pushed order that waits goes to the top of the list.
    void insertNetOrder(const OrderEntity& order) override;

private:
    std::shared_ptr<OrderCashier> cashier() const;
    qint64 workStartTime() const;
    RefundOrderOrigin refundOrigin(bool drawSerial) const;
    void recomputeRefund();
    void replaceOrderRow(const OrderEntity& order);
    void replaceNetOrderRow(const OrderEntity& order);
    void printRefund(const OrderEntity& refund);
    QCoro::Task<void> acceptPlainNetOrder(OrderEntity order);
    QCoro::Task<bool> reopenTableOrder(OrderEntity order, TableInfoEntity table);
    QCoro::Task<bool> reopenCounterOrder(OrderEntity order);

    std::shared_ptr<OnlineOrderSyncHooks> m_hooks;
    std::shared_ptr<OrderSettledHooks> m_settledHooks;
    OrderEntity m_refundTarget;
    std::vector<OrderEntity> m_earlierRefunds;
    bool m_refundSubOrder = false;
    bool m_refundWholeOnly = false;
};
