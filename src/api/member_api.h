#pragma once
// Member, wallet and card calls. None of them throws: a failure is reported and the empty
// result (null, 0.0, an empty list, a record of zeros) comes back.
#include "model/member_balance_entity.h"
#include "model/member_info_entity.h"
#include "model/member_wallet_record_entity.h"
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace member_api {
// A single member, with the cards of "perquisiteList" when the reply lists any; null when
// there is no such member.
QCoro::Task<std::optional<MemberInfoEntity>> searchMemberByTelephone(QString telephone);
QCoro::Task<std::optional<MemberInfoEntity>> searchMemberById(QString memberId);
QCoro::Task<std::optional<MemberInfoEntity>> searchMemberByCardNumber(QString cardNumber);
// query: {"searchWord"} or empty.
QCoro::Task<std::vector<MemberInfoEntity>> getMemberList(int page, int size, Json query);

// The member's balance and points after a payment (balance is sent as the query:
// {"payAmount": the paid order's amount, "balance": 0, "score": 0}); zeros on failure.
// Tried up to four times, 10 s apart, with a 2 s connect time-out.
QCoro::Task<MemberBalanceEntity> getMemberBalanceAndScore(QString memberId, MemberBalanceEntity balance);
// The same, null on failure (the caller keeps the balance it had).
QCoro::Task<std::optional<MemberBalanceEntity>> findMemberBalanceAndScore(QString memberId, MemberBalanceEntity balance);
// The wallet balance (any JSON number), 0.0 on failure. Retried like the one above.
QCoro::Task<double> getMemberBalanceById(QString memberId);
// The same, null when it could not be read (a screen shows "-" rather than a made-up 0).
QCoro::Task<std::optional<double>> findMemberBalanceById(QString memberId);

// Pages of 10. query: {"memberId"} for the wallet, {"perquisiteId"} for a card.
QCoro::Task<std::vector<MemberWalletRecordEntity>> getMemberWalletRecordList(int page, Json query);
QCoro::Task<std::vector<MemberWalletRecordEntity>> getMemberCardWalletRecordList(int page, Json query);

// The registration form {"telephone", "name", "birthday", "code", "sex", "levelConsume",
// "smsCode", "password" (MD5)}; the new member's id, "" on failure.
QCoro::Task<QString> addMember(Json form);
} // namespace member_api
