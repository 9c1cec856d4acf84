/*
 * Carries a top-up from the chosen amounts to a stored record. A preset, tier or typed amount
 * becomes a Choice, which fills the order handed to the injected payment step. Its callback turns
 * the paid order into a record, stores it together with its sync record and then starts the
 * follow-up. The Choice travels through the whole flow, as its kind picks the table and route and
 * its relation id ends up in the record.
 */
#include "controller/members/member_top_up.h"
#include "common/decimal.h"
#include "controller/cashier/main_controller.h"
#include "service/core/logger_service.h"
#include "service/printer/printer_service.h"
#include "service/sync/sync_publish.h"
#include "sql/service/member_card_charge_record_sql_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <memory>

MemberTopUp::Choice MemberTopUp::preset(const MemberChargeEntity& p)
{
    return {Kind::wallet, p.amount.value_or(0), p.originAmount.value_or(0), p.id};
}

MemberTopUp::Choice MemberTopUp::tier(const MemberCardInfoEntity& card, const MemberCardInfoRechargePerquisiteChargeList& t)
{
    // Amounts of 100 with a gift of 20 give 100 to pay and 120 credited; a missing gift counts as
    // 0.
    const qint64 paid = t.amount.value_or(0);
    return {Kind::card, double(paid), double(paid + t.giftAmount.value_or(0)), card.id};
}

std::optional<MemberTopUp::Choice> MemberTopUp::typed(const QString& text, const std::optional<MemberCardInfoEntity>& card)
{
    // Unreadable text becomes zero, so the check below refuses it together with zero and negative
    // amounts.
    const Decimal v = Decimal::parseText(text).value_or(Decimal());
    if (v.sign() <= 0) {
        ToastUtils::toastError(QStringLiteral("充值金额不正确"));
        return std::nullopt;
    }
    if (card)
        return Choice{Kind::card, v.toDouble(), v.toDouble(), card->id};
    return Choice{Kind::wallet, v.toDouble(), v.toDouble(), std::nullopt};
}

OrderEntity MemberTopUp::orderFor(const MemberInfoEntity& member, const Choice& choice)
{
    MainController* c = MainController::find();
    // Without a cashier controller the order starts empty and carries only the two amounts.
    OrderEntity o = c ? c->initMemberChargeOrder(member) : OrderEntity();
    o.payAmount = Num(choice.payAmount);
    o.amount = choice.amount;
    return o;
}

MemberChargeRecordEntity MemberTopUp::recordOf(const OrderEntity& paid, const Choice& choice)
{
    MemberChargeRecordEntity r;
    // The record takes over the order's fields through JSON. If that throws, the payment has
    // already happened, so the record still gets the order's id and number, and the fields set
    // below are filled either way.
    try {
        r = MemberChargeRecordEntity::fromJson(paid.toJson());
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("top-up record: ") + QString::fromUtf8(e.what()));
        r.id = paid.id;
        r.orderNo = paid.orderNo;
    }
    // The snapshot keeps who was topped up; its points and balance are not the till's to know.
    MemberChargeRecordMemberSnap snap;
    if (paid.memberSnap) {
        snap.id = paid.memberSnap->id;
        snap.name = paid.memberSnap->name;
        snap.telephone = paid.memberSnap->telephone;
    }
    snap.integral = 0;
    snap.walletAmount = 0.0;
    r.memberSnap = snap;
    r.status = 1;
    r.relationId = choice.relationId;
    return r;
}

bool MemberTopUp::store(const MemberChargeRecordEntity& record, Kind kind)
{
    SyncDataInfoEntity sync = SyncPublish::record(QStringLiteral("memberChange"), routeOf(kind), record.toJson());
    // The sync record shares the id of the record it carries.
    sync.id = record.id;
    // The insert and the sync record go into one commit, so a charge is not kept without its sync
    // entry.
    const bool ok = SyncPublish::commit(
        [&](SqlConnection&) {
            if (kind == Kind::card)
                MemberCardChargeRecordSqlService().insertIn(record);
            else
                MemberChargeRecordSqlService().insertIn(record);
        },
        {sync}, QStringLiteral("member top-up"));
    if (!ok)
        ToastUtils::toastError(QStringLiteral("充值记录保存失败，订单号: ") + record.orderNo.value_or(QString()));
    return ok;
}

QCoro::Task<std::optional<MemberChargeRecordEntity>> MemberTopUp::run(MemberInfoEntity member, Choice choice, Pay pay, AfterStored after)
{
    const OrderEntity order = orderFor(member, choice);
    // Shared with the callback, which may run after this coroutine has returned; a reference to a
    // local would dangle by then.
    auto result = std::make_shared<std::optional<MemberChargeRecordEntity>>();
    // The body never suspends, so its captures are read in one go. With a co_await added, the
    // closure would have to outlive the suspended call.
    OnPaid onPaid = [result, choice, after](OrderEntity paid) -> QCoro::Task<void> {
        MemberChargeRecordEntity r = recordOf(paid, choice);
        // A record that was not stored leaves the result empty and starts no follow-up.
        if (!store(r, choice.kind))
            co_return;
        *result = r;
        // The payment may end after its dialog was closed (a code paid on the phone later):
        // the top-up is followed up all the same.
        if (after)
            spawn(after(std::move(r)), "after a top-up");
        co_return;
    };
    auto paying = pay(order, std::move(onPaid));
    co_await std::move(paying);
    // Read as soon as the payment step ends: a payment completed later still stores its record,
    // but this caller has already received null.
    co_return *result;
}

void MemberTopUp::printReceipt(const MemberChargeRecordEntity& record)
{
    if (auto* printer = PrinterService::to())
        printer->addCashPrintTask(record);
}
