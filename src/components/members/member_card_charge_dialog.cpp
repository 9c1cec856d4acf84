/*
 * Turns a card's recharge tiers into tiles and passes them, with the card, to the shared top-up
 * dialog, whose outcome is returned unchanged.
 */
#include "components/members/member_card_charge_dialog.h"
#include "components/members/member_charge_dialog.h"
#include "utils/utils.h"

QCoro::Task<std::optional<MemberChargeRecordEntity>> memberCardChargeDialog(QWidget* context, MemberInfoEntity member,
                                                                          MemberCardInfoEntity card, MemberChargeDialog::OnFresh onFresh)
{
    // The tile name stays empty, so the line itself serves as the heading: amount 100 with gift 10
    // reads "充 100 送 10". A card without tiers leaves the list empty, and amounts can then only be
    // typed.
    std::vector<MemberChargeDialog::Tile> tiles;
    if (card.rechargePerquisite)
        for (const auto& t : card.rechargePerquisite->chargeList)
            tiles.push_back({QString(),
                             QStringLiteral("充 ") + Utils::endInteger(double(t.amount.value_or(0))) + QStringLiteral(" 送 ") +
                                 Utils::endInteger(double(t.giftAmount.value_or(0))),
                             MemberTopUp::tier(card, t)});
    auto run = MemberChargeDialog::run(context, std::move(member), QStringLiteral("会员卡充值"), std::move(tiles), card, std::move(onFresh));
    co_return co_await std::move(run);
}
