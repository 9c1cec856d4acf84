/*
 * Opens the wallet records dialog narrowed to one card by putting the card's id into its query,
 * then starts loading.
 */
#include "components/members/member_card_record_dialog.h"
#include "components/members/member_wallet_record_dialog.h"
#include "components/shared/dialog_host.h"
#include "utils/async_utils.h"
#include <QPointer>

QCoro::Task<void> memberCardRecordDialog(QWidget* context, MemberCardInfoEntity card)
{
    Json query = Json::object();
    query["perquisiteId"] = card.id.value_or(QString()).toStdString();
    auto* d = new MemberWalletRecordDialog(card.name.value_or(QString()) + QStringLiteral("余额明细"), std::move(query), true);
    QPointer<MemberWalletRecordDialog> self(d);
    auto shown = DialogHost::show<bool>(context, d, true);
    // Started before the wait below, because that co_await resumes only when the dialog has ended.
    spawn(d->refresh(), "card records");
    co_await std::move(shown);
}
