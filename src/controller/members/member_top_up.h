#pragma once
// One top-up of a member's stored value or of one member card, whatever screen starts it: the
// choice (a preset, a card tier or a typed amount) becomes the top-up order of the cashier
// controller; the payment (the payment dialog, injected so that this layer needs no widgets)
// hands back the paid order; the record and its sync record are stored in one transaction and
// only then published. The caller gets the stored record, or nothing when the top-up was left
// unpaid or could not be stored (the cashier was told which order failed).
#include "model/member_card_info_entity.h"
#include "model/member_charge_entity.h"
#include "model/member_charge_record_entity.h"
#include "model/member_info_entity.h"
#include "model/order_entity.h"
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class MemberTopUp {
public:
    enum class Kind { wallet, card };

    struct Choice {
        Kind kind = Kind::wallet;
        double payAmount = 0; // paid
        double amount = 0;    // credited
        std::optional<QString> relationId;
    };

    // A stored-value preset: pay its amount, credit its origin amount.
    static Choice preset(const MemberChargeEntity& p);
    // A card tier: pay its amount, credit amount + gift.
    static Choice tier(const MemberCardInfoEntity& card, const MemberCardInfoRechargePerquisiteChargeList& t);
    // A typed amount (wallet when card is null); null after the toast "充值金额不正确" when the
    // text is not a number above 0.
    static std::optional<Choice> typed(const QString& text, const std::optional<MemberCardInfoEntity>& card);

    // The top-up order of the cashier controller with the choice's amounts.
    static OrderEntity orderFor(const MemberInfoEntity& member, const Choice& choice);

    // The record made from the paid order (status 1, the choice's relation).
    static MemberChargeRecordEntity recordOf(const OrderEntity& paid, const Choice& choice);
    // Stores it in its table with its "memberChange" sync record in one transaction and
    // publishes it; false (the error toast names the order) when nothing could be stored.
    static bool store(const MemberChargeRecordEntity& record, Kind kind);

    // Opens the payment for the order; onPaid runs once with the paid copy (never when unpaid).
    using OnPaid = std::function<QCoro::Task<void>(OrderEntity)>;
    using Pay = std::function<QCoro::Task<void>(OrderEntity, OnPaid)>;
    // What follows a stored top-up (balance, success, receipt, the screen's refresh).
    using AfterStored = std::function<QCoro::Task<void>(MemberChargeRecordEntity)>;
    // The whole flow for a choice: order, payment, record. Null when closed unpaid (or paid only
    // after the payment step returned) or not stored. after runs for every stored record, also
    // for one whose payment completed after its dialog was closed.
    static QCoro::Task<std::optional<MemberChargeRecordEntity>> run(MemberInfoEntity member, Choice choice, Pay pay,
                                                                     AfterStored after = {});

    // The one receipt of a top-up, printed by every after-top-up step once it knows the balance.
    static void printReceipt(const MemberChargeRecordEntity& record);

    static QString routeOf(Kind kind) { return kind == Kind::card ? QStringLiteral("cardCharge") : QStringLiteral("memberCharge"); }
    static QString tableOf(Kind kind) { return kind == Kind::card ? QStringLiteral("memberCardChargeRecord") : QStringLiteral("memberChargeRecord"); }
};
