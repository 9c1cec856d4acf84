#pragma once
// Every payment step of the till passes here, whoever takes it (the checkout, the payment
// dialogs, the top-up dialog). Local pay kinds are recorded as paid at once; on-line kinds are
// stored unpaid, sent to the backend as "payEvent" and paid on its "success" answer (pushed,
// or found by the status query). The owner of a step is called back exactly once, with the
// paid row, when the step is paid.
//
// Each step sent has one 15 s time-out of its own, stopped by its answer. The status text and
// the retry switches belong to the step on screen (the latest one sent): a late answer or
// time-out of an earlier step never changes them. A success closes only the dialog of its own
// step (stepPaid). A success for an order that is already settled without it is not added to
// anything: the cashier is told that the money must be refunded.
#include "common/observable.h"
#include "model/order_entity.h"
#include "model/pay_status_entity.h"
#include "service/pay_callback.h"
#include "service/pay_service_state.h"
#include "service/sync/pay_sync_hooks.h"
#include <QObject>
#include <QSet>
#include <map>
#include <optional>

class Timer;

class PayService : public QObject, public PaySyncHooks {
    Q_OBJECT
public:
    static constexpr qint64 payTimeoutMs = 15000;
    static inline const QString sendingText = QStringLiteral("正在与云端通信");
    static inline const QString timeoutText = QStringLiteral("云端通信失败，请重试");
    static inline const QString offlineText = QStringLiteral("设备已离线，请检查网络后重试");
    static inline const QString storeFailedText = QStringLiteral("本地数据存储失败,请重试");

    explicit PayService(QObject* parent = nullptr);
    ~PayService() override;

    // The registered service (null when none).
    static PayService* to();
    // Makes, starts and registers the service (also as the socket's PaySyncHooks), unless one is
    // registered already; returns the registered one.
    static PayService* start();
    // Installs the top-up dialog's watchers; returns this.
    PayService* init();

    // Records or sends one step (the row is the caller's copy); completes when it is recorded or
    // sent, not when it is paid.
    QCoro::Task<void> orderPayEvent(OrderEntityPaymentList row, PayCallback callback);
    // Member balance and member card steps: sent with the wait dialog.
    QCoro::Task<void> orderDepositPayEvent(OrderEntityPaymentList row, PayCallback callback);
    QCoro::Task<void> orderCardPayEvent(OrderEntityPaymentList row, PayCallback callback);
    // Open the scan-code / SMS-code dialog for the row and wait until it closes.
    QCoro::Task<void> createScanCodePayDialog(OrderEntityPaymentList row, PayCallback callback, bool isOnlinePay = false);
    QCoro::Task<void> createVerifyPayDialog(OrderEntityPaymentList row, PayCallback callback);

    // The backend's answer (pushed over the socket).
    void onPayStatusEvent(const PayStatusEntity& status) override;
    QCoro::Task<void> applyStatus(PayStatusEntity status);
    // Asks the backend for the state of the row's step; an answer is applied as if pushed.
    // True when an answer came.
    QCoro::Task<bool> searchPayStatusByPaymentId(OrderEntityPaymentList row);
    // Before the scan-code dialog takes a new code for a step that got no final answer: the
    // step is queried first. True when a new code may be taken (the step failed, or nothing
    // more can be learnt of it); false while it is paid or the customer is still paying.
    QCoro::Task<bool> prepareRescan(OrderEntityPaymentList row);

    // The top-up dialog's tiles (every shortcut pay type but member balance, charge to account
    // and member card; the system cash tile chosen).
    QCoro::Task<void> getPayTypeAllList();

    // An owner is waiting for this step (tests, dialogs).
    bool hasCallback(const QString& paymentId) const { return m_callbacks.count(paymentId) > 0; }
    // The step the wait panels show.
    QString stepOnScreen() const { return m_onScreen; }

    // The state of the step on screen.
    Observable<QString> payStatusText{QStringLiteral("正在与服务器通信")};
    Observable<bool> canRetry{false};
    // A new code may be scanned (not while the customer is still paying).
    Observable<bool> canRescan{false};

    // The top-up payment dialog.
    PayServiceState state;
    Observable<QString> amountField;
    Observable<QString> changeField;

    // The on-line kinds: stored unpaid, sent, paid on the backend's success.
    static bool isOnlineKind(const QString& payType);
    // Recorded as paid at once.
    static bool isLocalKind(const QString& payType);
    // The wallet of a customer's payment code, by its first two digits ("wechatPay" for 10-15,
    // "aliPay" 25-30, "deposit" 35-40, "mingLi" 1-5, "cloudQkPay" 61-64); none for any other.
    static std::optional<QString> walletOf(const QString& code);
    // The pay type id of an on-line step: MD5 hex of the tile's id, "_" and the actual kind.
    static QString onlinePayTypeId(const QString& tileId, const QString& payType);

Q_SIGNALS:
    // The step was paid: its dialog closes.
    void stepPaid(const QString& paymentId);
    // The step was stored and handed to the channel (sent or not).
    void stepSent(const QString& paymentId);

private:
    void registerCallback(const QString& id, PayCallback cb);
    QCoro::Task<bool> recordPaid(OrderEntityPaymentList row);
    QCoro::Task<void> sendOnline(OrderEntityPaymentList row);
    QCoro::Task<void> runCallback(OrderEntityPaymentList row);
    void startTimeout(const QString& id);
    void stopTimeout(const QString& id);
    void onTimeout(const QString& id);
    void speak(const OrderEntityPaymentList& row);
    void recalcTopUpOrder();
    bool voiceOn() const;

    std::map<QString, PayCallback> m_callbacks;
    std::map<QString, Timer*> m_timeouts;
    // Steps of this run: sent, paid, refused, and still being paid by the customer (their last
    // answer was "userPaying").
    QSet<QString> m_sent, m_paid, m_failed, m_paying;
    QString m_onScreen;
    bool m_recalculating = false;
};
