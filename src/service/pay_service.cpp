/*
 * Takes a payment step from its request to the owner's callback, keeping the stored payment row
 * and the in-memory marks in step. Local kinds go straight through recordPaid; on-line kinds are
 * stored with status 0, sent by sendOnline and finished later in applyStatus, whether the answer
 * was pushed or queried. The two halves meet only through the payment id, which keys the
 * callbacks, the time-outs and the sent, paid, failed and paying sets. A row must therefore be
 * stored before it is sent, since a success whose row is not found is dropped. The same object
 * also keeps the top-up dialog's amounts current through listeners.
 */
#include "service/pay_service.h"
#include "api/system_api.h"
#include "common/clock.h"
#include "common/registry.h"
#include "service/audio_service.h"
#include "service/core/logger_service.h"
#include "service/pay_dialogs.h"
#include "service/socket/socket_service.h"
#include "service/sync/cashier_sync_hooks.h"
#include "service/tender_fields.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/pay_type_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "utils/async_utils.h"
#include "utils/order_calc/order_calc_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"

namespace {
const QString kCash = QStringLiteral("cash");


// The first two characters of a payment code as a number, or -1.
int codePrefix(const std::optional<QString>& code)
{
    if (!code || code->size() < 2)
        return -1;
    bool ok = false;
    const int p = code->left(2).toInt(&ok);
    // toInt alone would accept a sign, so both characters must be digits: "+5" gives -1, while
    // "05" gives 5.
    return ok && code->at(0).isDigit() && code->at(1).isDigit() ? p : -1;
}

bool between(int v, int lo, int hi) { return v >= lo && v <= hi; }
} // namespace

PayService::PayService(QObject* parent) : QObject(parent) {}

PayService::~PayService() = default;

PayService* PayService::to() { return Registry::instance().find<PayService>(); }

PayService* PayService::start()
{
    auto& reg = Registry::instance();
    if (auto* s = reg.find<PayService>())
        return s;
    // Reached only when none is registered. The service is initialised before it can be found, and
    // the second registration shares ownership of the same object, so both lookups reach one set
    // of callbacks and marks.
    auto service = std::make_shared<PayService>();
    service->init();
    reg.put(service);
    reg.put<PaySyncHooks>(std::shared_ptr<PaySyncHooks>(service, service.get()));
    return service.get();
}

// Chains two watchers: a changed order recalculates the totals and may refill amountField, and a
// changed amount then updates the change and the difference. The outstanding sum and the chosen
// pay type are read afresh at each change, so neither can be stale.
PayService* PayService::init()
{
    state.order.listen(this, [this] { recalcTopUpOrder(); });
    amountField.listen(this, [this] {
        const OrderEntity& o = state.order.get();
        const double rest = Money::sub(o.payAmount.toDouble(), o.paidAmount.toDouble());
        TenderFields{amountField, changeField, state.difference}.onAmountChanged(rest, state.payType.get().payType == kCash);
    });
    return this;
}

// "verifyPay" belongs neither here nor to the local kinds, because orderPayEvent has a branch of
// its own for it. A kind added to neither set and given no branch is ignored there.
bool PayService::isOnlineKind(const QString& t)
{
    static const QSet<QString> kinds{QStringLiteral("wechatPay"), QStringLiteral("aliPay"), QStringLiteral("deposit"),
                                     QStringLiteral("mingLi"), QStringLiteral("cloudQkPay")};
    return kinds.contains(t);
}

bool PayService::isLocalKind(const QString& t)
{
    static const QSet<QString> kinds{kCash, QStringLiteral("bank"), QStringLiteral("virtual"), QStringLiteral("accounting")};
    return kinds.contains(t);
}

std::optional<QString> PayService::walletOf(const QString& code)
{
    // A code without two leading digits yields -1, which lies outside every range and so ends as
    // no wallet. For example, "13…" gives 13 and "wechatPay", "03…" gives 3 and "mingLi", and
    // "20…" gives none.
    const int p = codePrefix(code);
    if (between(p, 10, 15))
        return QStringLiteral("wechatPay");
    if (between(p, 25, 30))
        return QStringLiteral("aliPay");
    if (between(p, 35, 40))
        return QStringLiteral("deposit");
    if (between(p, 1, 5))
        return QStringLiteral("mingLi");
    if (between(p, 61, 64))
        return QStringLiteral("cloudQkPay");
    return std::nullopt;
}

// The kind is part of the hash so that one tile yields a different id per wallet: tile "7" paid by
// "aliPay" hashes "7_aliPay". Pass the tile's own id, as an id already derived would be hashed
// again.
QString PayService::onlinePayTypeId(const QString& tileId, const QString& payType) { return Utils::md5(tileId + QLatin1Char('_') + payType); }

bool PayService::voiceOn() const
{
    // Without registered cashier hooks there is no configuration to read, and the voice counts as
    // off.
    auto* c = CashierSyncHooks::find();
    return c && c->cashConfig().voiceNotification == 1;
}

void PayService::speak(const OrderEntityPaymentList& row)
{
    // Spawned rather than awaited, so the payment goes on while the prompt plays.
    if (auto* audio = AudioService::to())
        spawn(audio->cashPay(row), "payment prompt");
}

// A new callback replaces the one held for the id, but an empty one leaves it in place, so a step
// can be sent again without naming its owner a second time.
void PayService::registerCallback(const QString& id, PayCallback cb)
{
    if (cb)
        m_callbacks[id] = std::move(cb);
}

QCoro::Task<bool> PayService::recordPaid(OrderEntityPaymentList row)
{
    // Status and time are set before the insert, so the row is stored as paid in one write. When
    // that write fails, neither the prompt nor the callback runs, and the result is false.
    row.status = 1;
    row.createdAt = Clock::current().nowMs();
    PaymentListSqlService payments;
    auto add = payments.add(row);
    if (!co_await std::move(add)) {
        ToastUtils::toastError(storeFailedText);
        co_return false;
    }
    if (voiceOn())
        speak(row);
    auto run = runCallback(row);
    co_await std::move(run);
    co_return true;
}

// Chooses the path by the row's kind after registering the callback, which must come first because
// a local step runs it before this method completes. An on-line step returns with the callback
// still held, for applyStatus to run.
QCoro::Task<void> PayService::orderPayEvent(OrderEntityPaymentList row, PayCallback callback)
{
    const QString id = row.id.value_or(QString());
    const QString kind = row.payType.value_or(QString());
    registerCallback(id, std::move(callback));
    if (isLocalKind(kind)) {
        auto rec = recordPaid(row);
        co_await std::move(rec);
    } else if (kind == QLatin1String("verifyPay")) {
        Json body = Json::object();
        body["smsCode"] = toStd(row.authCode.value_or(QString()));
        body["orderId"] = toStd(row.orderId.value_or(QString()));
        body["payAmount"] = row.amount ? row.amount->toJson() : Json(0);
        const auto* c = CashierSyncHooks::find();
        const auto terminal = c ? c->terminalInfo() : std::nullopt;
        body["terminalId"] = toStd(terminal ? terminal->id.value_or(QString()) : QString());
        ToastUtils::showLoading();
        // The backend has to accept the code before anything is stored, so a refused step leaves
        // no payment row behind.
        auto check = system_api::checkVerifyPayCode(row.memberId.value_or(QString()), body);
        const bool accepted = co_await std::move(check);
        ToastUtils::dismiss();
        if (!accepted) {
            // the backend refuses a wrong code and a balance that does not cover the amount alike
            ToastUtils::toastError(QStringLiteral("验证码支付未通过，请核对验证码或余额"));
            co_return;
        }
        auto rec = recordPaid(row);
        co_await std::move(rec);
    } else if (isOnlineKind(kind)) {
        // Stored as unpaid before sending, because applyStatus looks the row up by id when the
        // answer comes. If the insert fails, nothing is sent and the id does not enter m_sent.
        row.createdAt = Clock::current().nowMs();
        row.status = 0;
        row.payTypeId = onlinePayTypeId(row.payTypeId.value_or(QString()), kind);
        PaymentListSqlService payments;
        auto add = payments.add(row);
        if (!co_await std::move(add)) {
            ToastUtils::toastError(storeFailedText);
            co_return;
        }
        state.isOnlinePay = true;
        auto send = sendOnline(row);
        co_await std::move(send);
    }
    // any other kind is not a step this service takes; the callback waits for nothing
}

QCoro::Task<void> PayService::orderDepositPayEvent(OrderEntityPaymentList row, PayCallback callback)
{
    const QString id = row.id.value_or(QString());
    registerCallback(id, std::move(callback));
    // The step is put on screen before the wait dialog opens, so the dialog starts with this
    // step's text and switches instead of those left by an earlier one.
    m_onScreen = id;
    payStatusText = sendingText;
    canRetry = false;
    canRescan = false;
    if (auto* d = Registry::instance().find<PayDialogs>())
        d->loadingPay(row);
    row.createdAt = Clock::current().nowMs();
    row.status = 0;
    PaymentListSqlService payments;
    auto add = payments.add(row);
    if (!co_await std::move(add)) {
        ToastUtils::toastError(storeFailedText);
        // nothing was sent: the wait dialog can be left at once
        payStatusText = storeFailedText;
        canRetry = true;
        co_return;
    }
    auto send = sendOnline(row);
    co_await std::move(send);
}

// Card steps take the same path as balance steps; the kind in the row is what tells them apart.
QCoro::Task<void> PayService::orderCardPayEvent(OrderEntityPaymentList row, PayCallback callback)
{
    return orderDepositPayEvent(std::move(row), std::move(callback));
}

QCoro::Task<void> PayService::sendOnline(OrderEntityPaymentList row)
{
    const QString id = row.id.value_or(QString());
    m_onScreen = id;
    // Marked as sent before the attempt, so prepareRescan queries the step even when the socket
    // refused it. The failed and paying marks are cleared to give a repeated send a fresh start,
    // but a paid mark stays.
    m_sent.insert(id);
    m_failed.remove(id);
    m_paying.remove(id);
    payStatusText = sendingText;
    canRetry = false;
    canRescan = false;

    Json content = row.toJson();
    // These fields are overwritten only in the message; the stored row keeps its own values.
    content["status"] = 0;
    content["isPrePay"] = 0;
    content["tradeNumber"] = nullptr;
    content["relationId"] = nullptr;
    content["changeFee"] = 0;
    SyncDataInfoEntity record;
    record.id = id;
    record.type = QStringLiteral("payType");
    record.content = jsonText(content);
    record.createdAt = Clock::current().nowMs();

    auto* socket = SocketService::to();
    const bool sent = socket && socket->sendPayEvent(record);
    if (!socket)
        ToastUtils::toastError(QStringLiteral("设备已离线"));
    Q_EMIT stepSent(id);
    // The time-out runs only for a request that left. Otherwise no answer can be expected, and the
    // retry switches open at once instead of after 15 s.
    if (sent) {
        startTimeout(id);
    } else {
        // the request never left: the cashier may ask again or take another pay type at once
        payStatusText = offlineText;
        canRetry = true;
        canRescan = true;
    }
    co_return;
}

void PayService::startTimeout(const QString& id)
{
    // A repeated send of the same id must first drop the old timer; overwritten in the map, it
    // would still fire and end the new wait early.
    stopTimeout(id);
    Timer* t = Clock::current().createTimer(this);
    t->setSingleShot(true);
    connect(t, &Timer::timeout, this, [this, id] { onTimeout(id); });
    m_timeouts[id] = t;
    t->start(payTimeoutMs);
}

void PayService::stopTimeout(const QString& id)
{
    auto it = m_timeouts.find(id);
    if (it == m_timeouts.end())
        return;
    it->second->stop();
    // deleteLater is needed because onTimeout calls this from within the timer's own signal, where
    // deleting it directly would destroy the sender while it is still emitting.
    it->second->deleteLater();
    m_timeouts.erase(it);
}

void PayService::onTimeout(const QString& id)
{
    stopTimeout(id);
    // The text changes only for the step on screen and only while its outcome is open; a step
    // already paid, refused or being paid by the customer keeps what its answer set.
    if (id != m_onScreen || m_paid.contains(id) || m_failed.contains(id) || m_paying.contains(id))
        return;
    payStatusText = timeoutText;
    canRetry = true;
    canRescan = true;
}

void PayService::onPayStatusEvent(const PayStatusEntity& status) { spawn(applyStatus(status), "payment answer"); }

// Moves a step between the paying, failed and paid marks. Paid is final: later answers cannot undo
// it. Failed is not, since a success after a refusal still counts. An answer with no id or an
// unknown status name is ignored before it touches the timer.
QCoro::Task<void> PayService::applyStatus(PayStatusEntity status)
{
    const QString id = status.id.value_or(QString());
    const auto kind = enumFromName<PayStatusType>(status.status.value_or(QString()));
    if (id.isEmpty() || !kind)
        co_return;
    const bool onScreen = id == m_onScreen;
    // Any recognised answer stops the timer, "userPaying" included, so a customer who takes longer
    // than 15 s to confirm does not cause a time-out text.
    stopTimeout(id);

    if (*kind == PayStatusType::userPaying) {
        // A "userPaying" that arrives after the final answer is out of date and must not reopen
        // the step.
        if (m_paid.contains(id) || m_failed.contains(id))
            co_return;
        m_paying.insert(id);
        if (onScreen) {
            payStatusText = status.errorMsg.value_or(QString());
            canRetry = true;
            canRescan = false;
        }
        co_return;
    }
    if (*kind == PayStatusType::payError) {
        if (m_paid.contains(id))
            co_return;
        m_paying.remove(id);
        m_failed.insert(id);
        if (onScreen) {
            const QString msg = status.errorMsg.value_or(QString());
            // A message of up to 20 characters is shown as it came; an empty one or one of 21 is
            // replaced by the general text.
            payStatusText = !msg.isEmpty() && msg.size() <= 20 ? msg : QStringLiteral("支付失败");
            canRetry = true;
            canRescan = true;
        }
        co_return;
    }

    // success
    m_paying.remove(id);
    PaymentListSqlService payments;
    auto find = payments.getInfoById(id);
    std::optional<OrderEntityPaymentList> found = co_await std::move(find);
    if (!found) {
        LoggerService::log(QStringLiteral("payment answer for a step this till does not hold: ") + id);
        co_return;
    }
    // The stored status also catches a step paid in an earlier run, as m_paid lives only in
    // memory.
    if (found->status == 1 || m_paid.contains(id)) {
        // the same answer again (pushed and queried, or repeated): paid once already
        m_paid.insert(id);
        co_return;
    }
    // Marked before the next co_await, with no suspension since the check above, so a second
    // success arriving during the update is dropped and the callback cannot run twice.
    m_paid.insert(id);
    m_failed.remove(id);
    OrderEntityPaymentList row = *found;
    row.status = 1;
    row.tradeNumber = status.tradeNumber;
    const auto& m = status.memberInfo;
    if (m) {
        // the wallet that paid names its member (a member's own payment code)
        row.userId = m->userId;
        row.memberName = m->name;
        // The row's own member id is kept when the answer has none. These member fields reach the
        // owner through the callback's row; updateStatus is given only the id and the trade
        // number.
        row.memberId = m->memberId ? m->memberId : row.memberId;
        row.telephone = m->telephone;
    }
    auto update = payments.updateStatus(id, status.tradeNumber.value_or(QString()));
    co_await std::move(update);
    // Emitted before the order is checked, so the step's dialog closes even when the money turns
    // out to need refunding.
    Q_EMIT stepPaid(id);

    // The order may have been settled meanwhile (paid another way after a time-out): this
    // money then belongs to no open order.
    OrderSqlService orders;
    auto stored = orders.getInfoById(row.orderId.value_or(QString()));
    const std::optional<OrderEntity> order = co_await std::move(stored);
    if (order && order->status == QLatin1String("closed")) {
        // A closed order that already lists this payment was settled with it, so the normal path
        // continues. Only a payment missing from the list is surplus, and its callback is erased
        // so that no owner adds it.
        const bool onOrder = std::any_of(order->paymentList.begin(), order->paymentList.end(),
                                         [&](const OrderEntityPaymentList& p) { return p.id == row.id; });
        if (!onOrder) {
            m_callbacks.erase(id);
            LoggerService::log(QStringLiteral("payment %1 arrived for the settled order %2: to be refunded").arg(id, order->id));
            if (auto* d = Registry::instance().find<PayDialogs>())
                d->refundNeeded(row);
            else
                ToastUtils::toastError(QStringLiteral("订单已结算，该笔支付需退款"));
            co_return;
        }
    }

    auto run = runCallback(row);
    co_await std::move(run);
    if (voiceOn()) {
        const int p = codePrefix(row.authCode);
        // The prompt is spoken for rows without a code and for prefixes 10-15, 25-30 and 35-40. A
        // code starting with 62 is paid without a prompt.
        if (!row.authCode || row.authCode->isEmpty() || between(p, 10, 15) || between(p, 25, 30) || between(p, 35, 40))
            speak(row);
    }
}

QCoro::Task<void> PayService::runCallback(OrderEntityPaymentList row)
{
    auto it = m_callbacks.find(row.id.value_or(QString()));
    if (it == m_callbacks.end())
        co_return;
    // taken out first: whatever happens while it runs, it runs once
    PayCallback cb = std::move(it->second);
    m_callbacks.erase(it);
    // An exception from the owner is logged and goes no further, because the payment is already
    // recorded and the caller still has steps to finish, such as the prompt in applyStatus.
    try {
        // cb stays in this frame until the task ends, since a lambda coroutine reads its captures
        // from the function object.
        auto t = cb(row);
        co_await std::move(t);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("payment callback failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<bool> PayService::searchPayStatusByPaymentId(OrderEntityPaymentList row)
{
    ToastUtils::showLoading();
    auto query = system_api::searchPayStatus(row.id.value_or(QString()), row.orderId.value_or(QString()));
    std::optional<PayStatusEntity> answer = co_await std::move(query);
    ToastUtils::dismiss();
    if (!answer)
        co_return false;
    // applyStatus ignores an answer without an id, so the queried step's id is filled in. True
    // means only that an answer came; the step may still be unpaid or refused.
    if (!answer->id)
        answer->id = row.id;
    auto apply = applyStatus(*answer);
    co_await std::move(apply);
    co_return true;
}

QCoro::Task<bool> PayService::prepareRescan(OrderEntityPaymentList row)
{
    const QString id = row.id.value_or(QString());
    // A step never sent, or already refused, cannot take money any more, so a new code is allowed
    // without a query.
    if (id.isEmpty() || !m_sent.contains(id) || m_failed.contains(id))
        co_return true;
    if (!m_paid.contains(id)) {
        // no final answer yet (time-out, no connection, customer paying): ask before a new code
        auto query = searchPayStatusByPaymentId(row);
        co_await std::move(query);
    }
    // The marks are read again because the query may have changed them through applyStatus. For a
    // timed-out step, a success now gives false, a refusal gives true, and no answer gives true
    // unless "userPaying" was noted before.
    if (m_paid.contains(id))
        co_return false; // its dialog closes
    if (m_paying.contains(id)) {
        ToastUtils::toastInfo(QStringLiteral("顾客正在支付，请稍候再试"));
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> PayService::getPayTypeAllList()
{
    PayTypeSqlService types;
    auto all = types.getAllList();
    const std::vector<PayTypeInfoEntity> list = co_await std::move(all);
    std::vector<PayTypeInfoEntity> tiles;
    // a top-up is not paid from the member's own money, nor on account; the SMS-code payment is
    // a member-balance payment too
    static const QSet<QString> left{QStringLiteral("deposit"), QStringLiteral("accounting"), QStringLiteral("cardPay"),
                                    QStringLiteral("verifyPay")};
    for (const PayTypeInfoEntity& p : list)
        if (p.isShowShortcut == 1 && !left.contains(p.payType.value_or(QString())))
            tiles.push_back(p);
    state.payTypeList.update([&](auto& v) { v = tiles; });
    // The first system cash tile is chosen; if the list has none, the earlier choice stays.
    for (const PayTypeInfoEntity& p : tiles)
        if (p.payType == kCash && p.isSystem == 1) {
            state.payType = p;
            break;
        }
}

QCoro::Task<void> PayService::createScanCodePayDialog(OrderEntityPaymentList row, PayCallback callback, bool isOnlinePay)
{
    const QString id = row.id.value_or(QString());
    // The callback is both kept under the opening id and handed to the dialog, which needs it for
    // the codes it sends as steps with ids of their own.
    registerCallback(id, callback);
    auto* dialogs = Registry::instance().find<PayDialogs>();
    if (!dialogs)
        co_return;
    auto open = dialogs->scanCodePay(row, std::move(callback), isOnlinePay);
    co_await std::move(open);
    // every code taken in the dialog was a step of its own; the opening id only waits when it
    // was itself sent
    if (!m_sent.contains(id))
        m_callbacks.erase(id);
}

QCoro::Task<void> PayService::createVerifyPayDialog(OrderEntityPaymentList row, PayCallback callback)
{
    const QString id = row.id.value_or(QString());
    registerCallback(id, callback);
    auto* dialogs = Registry::instance().find<PayDialogs>();
    if (!dialogs)
        co_return;
    auto open = dialogs->verifyPay(row, std::move(callback));
    co_await std::move(open);
    // Once the dialog has closed, the step can no longer be confirmed, so an unused callback is
    // dropped. After a payment runCallback has already removed it, and this erases nothing.
    m_callbacks.erase(id);
}

void PayService::recalcTopUpOrder()
{
    // The calculation changes the very order whose listener calls this method; the flag turns such
    // a nested call into a no-op instead of endless recursion.
    if (m_recalculating)
        return;
    m_recalculating = true;
    OrderEntity& o = state.order.mutableRef();
    const OrderCalcContext ctx = OrderCalcContext::current();
    if (o.orderType == QLatin1String("memberCharge"))
        OrderCalcUtils::orderMemberChargeCalc(o, ctx);
    else
        OrderCalcUtils::orderCalc(o, ctx);
    const double rest = Money::sub(o.payAmount.toDouble(), o.paidAmount.toDouble());
    // Only a positive remainder refills the field: 100 to pay with 30 paid proposes 70, while a
    // fully paid order leaves the field as it is.
    if (rest > 0)
        amountField = Utils::formatMoneyBySystem(rest);
    if (auto* c = CashierSyncHooks::find())
        c->sendToCustomerDisplay(QStringLiteral("orderEvent"), jsonText(o.toJson()));
    m_recalculating = false;
}
