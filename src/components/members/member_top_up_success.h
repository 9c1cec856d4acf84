#pragma once
// The step after a stored top-up, the same on every screen that starts one (member panel, member
// drawer, card tile, checkout): after the backend has had time to credit the upload, the new
// balance (the wallet's, or the card's from the reloaded member) goes into the record, the
// success dialog shows it ("-" when it could not be read), and the one receipt of the top-up is
// printed. A screen that has gone meanwhile (context null) gets no dialog; the receipt still
// prints. Returns the member as reloaded, or null.
#include "controller/members/member_top_up.h"
#include <QPointer>
#include <QWidget>

QCoro::Task<std::optional<MemberInfoEntity>> afterMemberTopUp(QPointer<QWidget> context, MemberChargeRecordEntity record,
                                                             MemberTopUp::Kind kind, QString cardName = QString());
