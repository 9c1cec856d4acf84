// Changes of an open table's master order that leave its dishes alone (time charge paused or
// resumed, service clerk, prepayment, member, party size and rule), and the dish lines' own
// actions (give, hurry, kitchen reprint).
#include "common/clock.h"
#include "controller/cashier/main_controller.h"
#include "controller/tables/table_controller.h"
#include "controller/tables/table_controller_change.h"
#include "controller/tables/table_order_rules.h"
#include "model/enums.h"
#include "model/kitchen_print_entity.h"
#include "service/printer/printer_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/till_mark_sql_service.h"
#include "utils/order_calc/table_fee_calc.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QPointer>

using namespace table_ops;

namespace {
// Shown by changeMaster and updateTableOrderAdvancePayment when the outcome is noMaster. The other
// text, kNotStored, is only handed on as the failure toast for changeMasterOrder to use.
const QString kNoOrder = QStringLiteral("未开台或订单不存在");
const QString kNotStored = QStringLiteral("订单保存失败");
} // namespace

// One change of a table's master order made on the floor: edit (false: nothing to do) applied to
// the stored order, recomputed when asked, stored with its "orderEvent"/"patch" in one
// transaction, then kept and shown.
QCoro::Task<bool> TableController::changeMaster(QString tableId, std::function<bool(OrderEntity&)> edit, bool recompute, QString what)
{
    MasterOrderChange::Edit change;
    change.tableId = tableId;
    // The edit gets only the order, not the connection, so an adjustment that must write further
    // rows in the same transaction cannot go through changeMaster; the prepayment builds its own
    // MasterOrderChange::Edit for that reason.
    change.apply = [edit](OrderEntity& o, SqlConnection&) { return edit(o); };
    change.recompute = recompute;
    auto run = changeMasterOrder(std::move(change), what, kNotStored);
    const MasterOrderChange::Result r = co_await std::move(run);
    // Only a missing order is reported here. An edit that returns false ends as a plain false
    // without a toast from this function, so callers cannot tell the two apart by the result.
    if (r.outcome == MasterOrderChange::Outcome::noMaster)
        ToastUtils::toastInfo(kNoOrder);
    co_return r.changed();
}

QCoro::Task<bool> TableController::tableStopTiming(OrderEntity order) { return switchTiming(std::move(order), true); }

QCoro::Task<bool> TableController::tableStartTiming(OrderEntity order) { return switchTiming(std::move(order), false); }

// Of the order passed in, only tableId is used; the edit works on the stored order, so a stale
// copy from the panel cannot overwrite newer batches.
QCoro::Task<bool> TableController::switchTiming(OrderEntity order, bool pause)
{
    ToastUtils::showLoading();
    // The time is taken before the change waits for its turn on the floor. If the clerk taps at
    // 10:00:00 and the change runs at 10:00:03, the pause or resume still counts from 10:00:00.
    const qint64 now = Clock::current().nowMs();
    auto change = changeMaster(
        order.tableId.value_or(QString()),
        [now, pause](OrderEntity& o) {
            // An order without a party has no time charge to switch: nothing is stored and the
            // caller gets false.
            if (!o.tableParty)
                return false;
            if (pause)
                TableFeeCalc::pause(*o.tableParty, now);
            else
                TableFeeCalc::resume(*o.tableParty, now);
            return true;
        },
        true, pause ? QStringLiteral("pausing the time charge") : QStringLiteral("resuming the time charge"));
    const bool ok = co_await std::move(change);
    ToastUtils::dismiss();
    co_return ok;
}

QCoro::Task<bool> TableController::saveOrderServiceClerk(SalesClerkEntity clerk)
{
    // The clerk goes to the table selected at the moment of the call. Only the guide's id and name
    // change and no amount, hence no recompute.
    auto change = changeMaster(
        state.selectedId(),
        [clerk](OrderEntity& o) {
            o.guideId = clerk.id;
            o.guideName = clerk.name;
            return true;
        },
        false, QStringLiteral("service clerk of a table"));
    co_return co_await std::move(change);
}

QCoro::Task<bool> TableController::updateTableOrderAdvancePayment(TableInfoEntity table, OrderEntityPaymentList payment)
{
    // Built directly instead of through changeMaster, because the payment row and the till mark
    // have to be written by `alongside` in the order's own transaction.
    MasterOrderChange::Edit change;
    change.tableId = table.id.value_or(QString());
    // A borrowed pointer: m_payments keeps ownership, so the lambda holding it must not outlive
    // this controller.
    const PaymentListSqlService* payments = m_payments.get();
    change.apply = [payment](OrderEntity& o, SqlConnection&) mutable {
        // The order id comes from the stored order, whatever the dialog put on the payment.
        // `mutable` is needed because this changes the lambda's own captured copy.
        payment.orderId = o.id;
        o.paymentList.push_back(payment);
        return true;
    };
    // The prepayment dialog stored the row already; the order and its row go together anyway,
    // with the mark that this till took the money (its shift counts it, whichever till settles).
    change.alongside = [payments, payment](const OrderEntity& o, SqlConnection&, std::vector<SyncDataInfoEntity>&) {
        // This lambda captured the payment separately and does not see the id set in `apply`, so
        // the order id has to be set again before the row is written.
        OrderEntityPaymentList row = payment;
        row.orderId = o.id;
        payments->upsertIn(row);
        TillMarkSqlService().markIn(TillMarkSqlService::Kind::payment, row.id.value_or(QString()));
    };
    auto run = changeMasterOrder(std::move(change), QStringLiteral("table prepayment"), kNotStored);
    const MasterOrderChange::Result r = co_await std::move(run);
    if (r.outcome == MasterOrderChange::Outcome::noMaster)
        ToastUtils::toastInfo(kNoOrder);
    co_return r.changed();
}

// Sets or removes the member. An entity without an id means removal: member id, user id and
// snapshot are all cleared, so that no part of the former member stays on the order.
QCoro::Task<bool> TableController::setMemberInfo(QString tableId, MemberInfoEntity member)
{
    auto change = changeMaster(
        tableId,
        [member](OrderEntity& o) {
            o.memberId = member.id;
            // userId follows the member's id: a userId on an entity without an id is dropped.
            o.userId = member.id ? member.userId : std::nullopt;
            if (member.id)
                o.memberSnap = MainController::memberSnapOf(member);
            else
                o.memberSnap.reset();
            return true;
        },
        true, QStringLiteral("member of a table"));
    co_return co_await std::move(change);
}

// Guests and rule are replaced together, so a caller changing only the guests must pass the
// present rule as well; an empty reckonId takes the rule off the party.
QCoro::Task<bool> TableController::updateTableParty(QString tableId, qint64 counts, std::optional<QString> reckonId)
{
    auto change = changeMaster(
        tableId,
        [counts, reckonId](OrderEntity& o) {
            if (!o.tableParty)
                return false;
            o.tableParty->counts = counts;
            o.tableParty->reckonId = reckonId;
            return true;
        },
        true, QStringLiteral("party of a table"));
    co_return co_await std::move(change);
}

// ---- Dish lines

bool TableController::lineOffersRefund(const GoodsCartEntity& line) { return !TableOrderRules::isTimeCharge(line); }
bool TableController::lineOffersMove(const GoodsCartEntity& line) { return !TableOrderRules::isTimeCharge(line); }
bool TableController::lineOffersReprint(const GoodsCartEntity& line) { return !TableOrderRules::isTimeCharge(line); }
// A line that is already a gift is not offered again, which also makes goodsGiveByInfo refuse a
// second run on it.
bool TableController::lineOffersGive(const GoodsCartEntity& line) { return !TableOrderRules::isTimeCharge(line) && line.isGive == 0; }

QCoro::Task<bool> TableController::goodsGiveByInfo(GoodsCartEntity line)
{
    if (line.id.isEmpty() || !lineOffersGive(line) || !m_main)
        co_return false;
    // Authorisation may wait for a person, and the controller can be destroyed meanwhile; `self`
    // is checked before any member is used again.
    QPointer<TableController> self(this);
    auto right = m_main->authorise(MainController::rightGive);
    const bool allowed = co_await std::move(right);
    if (!self || !allowed)
        co_return false;
    ToastUtils::showLoading();
    // The gift keeps its line's id: the batches that sold the dish go on knowing it (another
    // till's master order is held to them by line id, a refund of the gift is booked on them).
    const QString id = line.id;
    GoodsCartEntity given;
    // The selection is read after the authorisation, so it is the table selected now. If its
    // stored order has no line of this id, the edit returns false and nothing is given.
    auto change = changeMaster(
        state.selectedId(),
        [&id, &given](OrderEntity& o) {
            auto it = std::find_if(o.cartList.begin(), o.cartList.end(), [&](const GoodsCartEntity& l) { return l.id == id; });
            if (it == o.cartList.end())
                return false;
            // A dish sold at 38 keeps its line and quantity but now has isGive 1 and salePrice 0;
            // the recompute then brings the order's amounts into line.
            it->isGive = 1;
            it->salePrice = 0;
            it->discountDesc = Utils::getEnumDesc<SubGoodsType>(enumName(SubGoodsType::give));
            given = *it;
            return true;
        },
        true, QStringLiteral("giving a dish"));
    const bool ok = co_await std::move(change);
    ToastUtils::dismiss();
    if (!self)
        co_return false;
    if (ok) {
        // The card stays chosen, now a gift.
        for (const auto& l : state.actionOrder.get().cartList)
            if (l.id == id)
                state.actionGoods.set(l);
    }
    co_return ok;
}

QCoro::Task<void> TableController::printKitchenLine(QString tableId, GoodsCartEntity line, bool urgency)
{
    QPointer<TableController> self(this);
    // A copy taken before the one-second wait: the ticket shows the order as it stood at the tap,
    // even if the floor changes meanwhile.
    const std::optional<OrderEntity> master = masterOrderOf(tableId);
    if (!master) {
        ToastUtils::toastError(QStringLiteral("订单查找失败"));
        co_return;
    }
    // Only the reprint is held to this rule; a hurry ticket passes whatever the line is.
    if (!urgency && !lineOffersReprint(line))
        co_return;
    PrinterService* printer = PrinterService::to();
    bool available = false;
    if (printer)
        for (const auto& d : printer->deviceList()) {
            const QString sub = d.subType;
            // A kitchen printer serves both tickets, a label printer only the reprint. With a
            // label printer alone, "厨打" goes on and "催单" ends with the toast below.
            if (sub == QLatin1String("kitchen") || (!urgency && sub == QLatin1String("label")))
                available = true;
        }
    if (!available) {
        ToastUtils::toastInfo(QStringLiteral("没有可用的打印设备"));
        co_return;
    }
    ToastUtils::showLoading();
    auto pause = Clock::current().sleep(1000);
    co_await std::move(pause);
    if (!self)
        co_return;
    KitchenPrintEntity ticket = PrinterService::kitchenTicketOf(*master);
    ticket.printType = enumName(urgency ? PrintType::urgency : PrintType::repair);
    // The ticket was built from the whole order; cutting the cart to this line keeps the other
    // dishes from being printed again.
    ticket.cartList = {line};
    // A hurry ticket carries the order's own creation time, a reprint the present time.
    ticket.createdAt = urgency ? master->createdAt : std::optional<qint64>(Clock::current().nowMs());
    // Looked up again because the pointer fetched before the wait may no longer be valid.
    if (PrinterService* p = PrinterService::to())
        p->addCashPrintTask(ticket);
    ToastUtils::toastInfo(QStringLiteral("打印指令已发送"));
}

QCoro::Task<bool> TableController::refundLine(QString tableId, GoodsCartEntity line, double refundNumber)
{
    // Zero means there is nothing to refund. The quantity is expected negative: refunding 2
    // portions arrives as -2 and travels on the copy's refundNumber.
    if (refundNumber == 0 || !lineOffersRefund(line))
        co_return false;
    const std::optional<OrderEntity> master = masterOrderOf(tableId);
    if (!master)
        co_return false;
    GoodsCartEntity copy = copyOf(line);
    copy.refundNumber = refundNumber;
    auto refund = refundPartOrder(*master, copy);
    co_return co_await std::move(refund);
}

QCoro::Task<bool> TableController::authoriseRefund()
{
    // Without a MainController nobody can be asked, so the answer is a refusal.
    if (!m_main)
        co_return false;
    auto ask = m_main->authorise(rightRefundSub);
    co_return co_await std::move(ask);
}
