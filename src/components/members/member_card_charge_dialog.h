#pragma once
// "会员卡充值": the top-up of one member card, the stored-value dialog with the card's tiers
// ("充 100 送 10"); a tier or a typed amount tops up that card. A stored top-up is followed up
// as the stored-value one is (MemberChargeDialog::run).
#include "components/members/member_charge_dialog.h"
#include "model/member_card_info_entity.h"
#include "model/member_charge_record_entity.h"
#include "model/member_info_entity.h"
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<std::optional<MemberChargeRecordEntity>> memberCardChargeDialog(QWidget* context, MemberInfoEntity member,
                                                                          MemberCardInfoEntity card,
                                                                          MemberChargeDialog::OnFresh onFresh = {});
