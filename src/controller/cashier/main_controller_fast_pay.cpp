// The fast scan-code payment: a customer's payment code scanned on the selling screen pays the
// rest of the counter order, and the paid order is closed on the spot (stored with its record in
// one transaction, counted, printed, added to the statistics) and a fresh order begins.
#include "api/member_api.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "controller/cashier/cashier_dialogs.h"
#include "controller/cashier/main_controller.h"
#include "service/core/logger_service.h"
#include "service/sync/sync_publish.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/pay_type_sql_service.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql/service/till_mark_sql_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"

namespace {
// Turns a scanned code into a payment row for the unpaid rest, hands that row to the scan dialog
// and closes the order once the dialog reports success. The code's first two digits choose the pay
// type. A success for the order still on screen is added there and goes through checkOrderSuccess,
// which tests the sum; one for an order that has left the screen is added to the copy taken before
// the dialog and closed directly. Both ways end in closeFastPaidOrder, and m_fastPaidIds keeps one
// payment from being handled twice.
struct PayCode {
    QString lookup;  // the pay-type record looked up
    QString payType; // of the payment row
    QString payName; // empty: the record's
};

// Only the two leading digits decide, and both ends of each range count: a code starting 13 gives
// wechatPay, 28 gives aliPay, 62 gives cloudQkPay, while 20 falls between the ranges and gives
// nullopt, as does a code that is too short or starts with a non-digit.
std::optional<PayCode> payCodeOf(const QString& code)
{
    if (code.size() < 2 || !code[0].isDigit() || !code[1].isDigit())
        return std::nullopt;
    const int p = code.left(2).toInt();
    if (p >= 10 && p <= 15)
        return PayCode{QStringLiteral("scanCode"), QStringLiteral("wechatPay"), QStringLiteral("微信支付")};
    if (p >= 25 && p <= 30)
        return PayCode{QStringLiteral("scanCode"), QStringLiteral("aliPay"), QStringLiteral("支付宝支付")};
    if (p >= 35 && p <= 40)
        return PayCode{QStringLiteral("deposit"), QStringLiteral("deposit"), QString()};
    if (p >= 61 && p <= 64)
        return PayCode{QStringLiteral("cloudQkPay"), QStringLiteral("cloudQkPay"), QString()};
    return std::nullopt;
}

bool holdsPayment(const OrderEntity& o, const std::optional<QString>& paymentId)
{
    return std::any_of(o.paymentList.begin(), o.paymentList.end(), [&](const OrderEntityPaymentList& p) { return p.id == paymentId; });
}

// The paid row on the order; the paying user and member come from their own fields.
void takePayment(OrderEntity& o, const OrderEntityPaymentList& paid)
{
    o.paymentList.push_back(paid);
    // The payer is taken over only when the order has no user yet, so a member already chosen is
    // not replaced. User, member and snapshot change together.
    if ((!o.userId || o.userId->isEmpty()) && paid.userId && !paid.userId->isEmpty()) {
        o.userId = paid.userId;
        o.memberId = paid.memberId;
        OrderEntityMemberSnap snap;
        snap.id = paid.memberId;
        snap.telephone = paid.telephone;
        snap.name = paid.memberName;
        o.memberSnap = snap;
    }
}

// A row without an amount counts as 0. The sum is rounded to the configured decimals so that it
// can be compared with an equally rounded amount due.
double paidSum(const OrderEntity& o, int decimals)
{
    double sum = 0;
    for (const auto& p : o.paymentList)
        sum = Money::add(sum, p.amount ? p.amount->toDouble() : 0.0);
    return Money::round(sum, decimals);
}
} // namespace

QCoro::Task<void> MainController::fastScanCodePayment(QString code)
{
    QPointer<MainController> self(this);
    if (state.actionOrder.get().masterId)
        co_return;
    const std::optional<PayCode> kind = payCodeOf(code);
    if (!kind)
        co_return;
    auto read = payTypeSqlService->getInfoByType(kind->lookup);
    const std::optional<PayTypeInfoEntity> record = co_await std::move(read);
    if (!self || !record)
        co_return;
    // Copied after the lookup, as the order may have changed during the wait. The rest below and
    // the late-payment path both use this same copy.
    const OrderEntity order = state.actionOrder.get();
    OrderEntityPaymentList payment;
    payment.id = Utils::uuid();
    payment.orderId = order.id;
    payment.payTypeId = record->id;
    payment.payType = kind->payType;
    payment.payName = kind->payName.isEmpty() ? record->payName : std::optional<QString>(kind->payName);
    payment.memberId = order.memberId;
    payment.authCode = code;
    // With 30 to pay and 10 already paid, the row asks for 20.
    const double rest = Money::sub(order.payAmount.toDouble(), order.paidAmount.toDouble());
    payment.amount = Num(rest);
    payment.received = Num(rest);
    payment.changeFee = Num(0);
    payment.status = 0;
    payment.isPrePay = 0;
    payment.isIdeal = record->isIdeal;
    payment.isOpenCashDrawer = record->isOpenCashDrawer;
    auto* dialogs = CashierDialogs::find();
    if (!dialogs)
        co_return;
    // The order as it was paid for: a success that arrives after the cashier moved on to another
    // order still closes this one.
    auto onPaid = [self, order](OrderEntityPaymentList paid) {
        if (!self)
            return;
        // The lambda captures nothing and takes its values as parameters, because parameters live
        // in the coroutine frame while captures would vanish with the temporary lambda at the
        // first suspension.
        spawn([](QPointer<MainController> self, OrderEntity paidFor, OrderEntityPaymentList paid) -> QCoro::Task<void> {
            if (!self || paid.orderId != std::optional<QString>(paidFor.id) || paidFor.id.isEmpty())
                co_return;
            // Once an order is closed a new one takes its place on screen, so the order's own
            // payment list can no longer reveal a repeated report; this set can.
            if (self->m_fastPaidIds.contains(paid.id.value_or(QString())))
                co_return;
            if (self->state.actionOrder.get().id == paidFor.id) {
                if (holdsPayment(self->state.actionOrder.get(), paid.id))
                    co_return;
                // Entered before the first co_await, so a second report that arrives during the
                // closing already finds it.
                self->m_fastPaidIds.insert(paid.id.value_or(QString()));
                self->orderUpdate([&](OrderEntity& o) { takePayment(o, paid); });
                auto close = self->checkOrderSuccess();
                co_await std::move(close);
                co_return;
            }
            if (holdsPayment(paidFor, paid.id))
                co_return;
            self->m_fastPaidIds.insert(paid.id.value_or(QString()));
            LoggerService::log(QStringLiteral("a late payment closes order %1, no longer on screen").arg(paidFor.id));
            takePayment(paidFor, paid);
            // checkOrderSuccess reads the order on screen, which is another one by now, so the
            // copy goes straight to the closing.
            auto close = self->closeFastPaidOrder(std::move(paidFor));
            co_await std::move(close);
        }(self, order, std::move(paid)), "fast payment result");
    };
    auto pay = dialogs->scanCodePayDialog(payment, onPaid, true);
    co_await std::move(pay);
}

QCoro::Task<void> MainController::checkOrderSuccess()
{
    const OrderEntity& order = state.actionOrder.get();
    const int decimals = int(cashConfig.decimalsDigits);
    // Rows of 10 and 15 against 30 due give 25, and the order stays open for a further payment; 10
    // and 20 reach 30 and it closes.
    if (paidSum(order, decimals) < Money::round(order.payAmount.toDouble(), decimals))
        co_return;
    OrderEntity copy;
    try {
        // The closing works on its own copy, rebuilt through JSON, since it changes status and
        // times and later replaces the order on screen. If the copy fails, the order stays as it
        // is.
        copy = OrderEntity::fromJson(order.toJson());
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("the paid order cannot be copied: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    auto close = closeFastPaidOrder(std::move(copy));
    co_await std::move(close);
}

QCoro::Task<void> MainController::closeFastPaidOrder(OrderEntity order)
{
    QPointer<MainController> self(this);
    ToastUtils::showLoading();
    try {
        const qint64 now = Clock::current().nowMs();
        order.status = QStringLiteral("closed");
        order.paidTime = now;
        order.updatedAt = now;
        // The balance is asked for before the order is serialised, so the stored row, the
        // published record and the receipt carry the same figures.
        if (order.memberId && !order.memberId->isEmpty() && order.memberSnap) {
            MemberBalanceEntity query;
            query.payAmount = order.amount;
            auto ask = member_api::findMemberBalanceAndScore(*order.memberId, query);
            const std::optional<MemberBalanceEntity> balance = co_await std::move(ask);
            if (!self) {
                ToastUtils::dismiss();
                co_return;
            }
            // A failed query keeps the balance and points the order had.
            if (balance) {
                order.memberSnap->amount = balance->balance;
                order.memberSnap->score = balance->score;
            }
        }
        SyncDataInfoEntity record = SyncPublish::record(QStringLiteral("orderEvent"), QStringLiteral("closed"), order.toJson());
        record.createdAt = now;
        OrderSqlService* orders = orderSqlService.get();
        // The order row, its till mark and the outgoing record are committed together. Counting,
        // printing and statistics wait for this result, so a failed store triggers none of them
        // and the order on screen is not replaced.
        const bool stored = SyncPublish::commit(
            [&](SqlConnection&) {
                orders->insertIn(order);
                TillMarkSqlService().markIn(TillMarkSqlService::Kind::order, order.id);
            },
            {record}, QStringLiteral("fast payment"));
        if (!stored) {
            ToastUtils::dismiss();
            ToastUtils::toastError(QStringLiteral("更新添加失败,请重试!"));
            co_return;
        }
        auto count = batchUpdateCheckGoods(order.cartList, false);
        co_await std::move(count);
        // Each wait may outlast the controller, so self is tested before members are used again;
        // every early return also has to dismiss the loading display itself.
        if (!self) {
            ToastUtils::dismiss();
            co_return;
        }
        printOrder(order, order.isMaster == 0);
        auto statistics = saleStatisticSqlService->batchAddBySale(order.cartList, order.id);
        co_await std::move(statistics);
        if (!self) {
            ToastUtils::dismiss();
            co_return;
        }
        state.upOrder.set(order);
        // A late payment for order A while B is on screen makes A the last order but leaves B and
        // its member untouched.
        if (state.actionOrder.get().id == order.id) {
            auto fresh = initOrder();
            co_await std::move(fresh);
            if (self)
                state.memberInfo.set(MemberInfoEntity());
        }
    } catch (const std::exception& e) {
        // An exception after the commit does not undo the stored order; only the steps still to
        // come are skipped.
        LoggerService::log(QStringLiteral("closing the fast-paid order failed: ") + QString::fromUtf8(e.what()));
    }
    ToastUtils::dismiss();
}
