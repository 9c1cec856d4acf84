/*
 * Completes a stored top-up: waits, reads the new balance into the record, shows the success
 * dialog, prints the receipt and returns the reloaded member. A card top-up loads the member once
 * and takes the card's balance from it. A wallet top-up reads only the balance at first and
 * reloads the member after the receipt, following a second wait.
 */
#include "components/members/member_top_up_success.h"
#include "api/member_api.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/public_success_dialog.h"
#include "controller/members/member_list_controller.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The balance line is added for wallet top-ups only, with "-" for an unknown balance. The widget
// has no parent yet; the caller passes it to the success dialog.
QWidget* summary(const MemberChargeRecordEntity& r, bool withBalance)
{
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("topUpSummary"));
    auto* col = new QVBoxLayout(content);
    auto* big = new QLabel(CashConfigHolder::current().currency + Utils::formatMoneyBySystem(r.amount.value_or(0)), content);
    big->setObjectName(QStringLiteral("topUpAmount"));
    big->setFont(MyThemeData::font(Scale::sp(50), 700, QStringLiteral("DIN")));
    big->setAlignment(Qt::AlignCenter);
    col->addWidget(big);
    const auto& m = r.memberSnap;
    QStringList lines{QStringLiteral("会员: ") + (m ? m->name.value_or(QString()) : QString()),
                      QStringLiteral("电话: ") + (m ? m->telephone.value_or(QString()) : QString())};
    if (withBalance)
        lines << QStringLiteral("余额: ") + (m && m->walletAmount ? Utils::formatMoneyBySystem(*m->walletAmount) : QStringLiteral("-"));
    for (const QString& line : lines) {
        auto* l = new QLabel(line, content);
        l->setFont(MyThemeData::font(Scale::sp(26)));
        col->addWidget(l);
    }
    return content;
}

} // namespace

// The record and the name are held by value, so they outlive the caller's own copies across the
// waits.
QCoro::Task<std::optional<MemberInfoEntity>> afterMemberTopUp(QPointer<QWidget> context, MemberChargeRecordEntity record,
                                                             MemberTopUp::Kind kind, QString cardName)
{
    const QString memberId = record.memberId.value_or(QString());
    // Both branches below write the balance through memberSnap, so it has to exist first.
    if (!record.memberSnap)
        record.memberSnap = MemberChargeRecordMemberSnap();
    ToastUtils::showLoading();
    co_await Clock::current().sleep(MemberListController::kBalanceWaitMs);
    std::optional<MemberInfoEntity> member;
    if (kind == MemberTopUp::Kind::card) {
        auto reload = member_api::searchMemberById(memberId);
        member = co_await std::move(reload);
        std::optional<double> balance;
        // relationId names the card that was topped up: with cards c1 at 10 and c2 at 60, a
        // relationId of c2 gives 60. No match, or no member, leaves the balance empty.
        if (member)
            for (const MemberCardInfoEntity& c : member->cardList)
                if (c.id == record.relationId)
                    balance = c.amount;
        record.memberSnap->walletAmount = balance;
    } else {
        auto read = member_api::findMemberBalanceById(memberId);
        record.memberSnap->walletAmount = co_await std::move(read);
    }
    ToastUtils::dismiss();
    // Tested only now because the screen may have gone during the waits above.
    if (context) {
        const QString title = kind == MemberTopUp::Kind::card ? cardName + QStringLiteral("充值成功") : QStringLiteral("充值成功");
        auto shown = publicSuccessDialog(context.data(), title, summary(record, kind == MemberTopUp::Kind::wallet));
        co_await std::move(shown);
    }
    MemberTopUp::printReceipt(record);
    if (kind == MemberTopUp::Kind::card) {
        // A reloaded member without an id counts as not found.
        if (member && !member->id)
            member.reset();
        co_return member;
    }
    ToastUtils::showLoading();
    co_await Clock::current().sleep(MemberListController::kRefreshWaitMs);
    auto reload = member_api::searchMemberById(memberId);
    member = co_await std::move(reload);
    ToastUtils::dismiss();
    if (member && !member->id)
        member.reset();
    co_return member;
}
