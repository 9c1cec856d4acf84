#pragma once
// The movements of one member card: "<card name>余额明细", the wallet records dialog on the card.
#include "model/member_card_info_entity.h"
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<void> memberCardRecordDialog(QWidget* context, MemberCardInfoEntity card);
