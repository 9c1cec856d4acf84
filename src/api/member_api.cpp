/*
 * Looks up members, reads their balances and wallet histories and registers new ones. Constant
 * rows describe the requests, and the functions pass them to ApiCall::run with their arguments.
 * Two converters are local: one picks the right card list for a single member, the other keeps a
 * balance of zero apart from a failed read. The balance reads come in pairs, one with a plain
 * result and one with an optional, and both of a pair send the same request.
 */
#include "api/member_api.h"
#include "api/api_call.h"

namespace {
using M = MethodType;
using D = DataKind;
using K = TokenKind;
using Members = std::vector<MemberInfoEntity>;
using WalletRecords = std::vector<MemberWalletRecordEntity>;

// A single member: a non-empty "perquisiteList" holds the member's cards in place of "cardList".
void memberWithCards(const Json& d, std::optional<MemberInfoEntity>& out)
{
    MemberInfoEntity m = ApiConvert::record<MemberInfoEntity>(d);
    const auto it = d.find("perquisiteList");
    // A missing, non-array or empty "perquisiteList" leaves cardList as the record conversion read
    // it. With "cardList": [A], an empty "perquisiteList" keeps A, while "perquisiteList": [B]
    // leaves only B.
    if (it != d.end() && it->is_array() && !it->empty()) {
        std::vector<MemberCardInfoEntity> cards;
        ApiConvert::list(*it, cards);
        m.cardList = std::move(cards);
    }
    // Assigned last, so a conversion that throws leaves out as it was instead of holding a member
    // with half its cards.
    out = std::move(m);
}

// Shared request settings of the three single-member lookups, which therefore differ only in path
// and description. objectOrNull admits the null that stands for an unknown member.
constexpr ApiMeta member(const char* path, const char* desc)
{
    return {M::get, path, desc, K::signIn, D::objectOrNull, Report::plainToast};
}
const ApiRow<std::optional<MemberInfoEntity>> kByTelephone{member("/netty/merchant/user/get-by-telephone/{}", "查找用户"), &memberWithCards};
const ApiRow<std::optional<MemberInfoEntity>> kById{member("/netty/merchant/user/get-by-id/{}", "查找用户"), &memberWithCards};
const ApiRow<std::optional<MemberInfoEntity>> kByCardNumber{member("/netty/merchant/user/get-by-cipher-card/{}", "会员卡号查找用户"), &memberWithCards};
const ApiRow<Members> kGetMemberList{
    {M::get, "/netty/merchant/user/page/{}/size/{}", "会员分页", K::signIn, D::object, Report::plainToast},
    &ApiConvert::pageList<MemberInfoEntity>};

const ApiRow<std::optional<MemberBalanceEntity>> kGetMemberBalanceAndScore{
    {M::get, "/netty/merchant/user/get-info-by-id/{}", "会员余额及积分", K::signIn, D::object, Report::infoToast, CallKind::retried},
    &ApiConvert::entity<MemberBalanceEntity>};
const ApiRow<double> kGetMemberBalanceById{
    {M::get, "/netty/merchant/user/get-balance-by-id/{}", "会员余额", K::signIn, D::number, Report::infoToast, CallKind::retried},
    &ApiConvert::real, 0.0};
// Wraps the plain number conversion so that a balance of 0 becomes an optional holding 0.0,
// distinct from an empty one. out is set only after the conversion has returned, so a throw leaves
// it untouched.
void optionalReal(const Json& d, std::optional<double>& out)
{
    double v = 0;
    ApiConvert::real(d, v);
    out = v;
}
// Reuses the request of the row above, so path, report and retry kind cannot drift apart; only the
// converter differs. It must stay below kGetMemberBalanceById, whose meta it reads.
const ApiRow<std::optional<double>> kFindMemberBalanceById{kGetMemberBalanceById.meta, &optionalReal};

const ApiRow<WalletRecords> kGetMemberWalletRecordList{
    {M::get, "/netty/merchant/user/deposit/detail/page/{}/size/10", "会员钱包变动记录列表", K::signIn, D::object, Report::plainToast},
    &ApiConvert::pageList<MemberWalletRecordEntity>};
const ApiRow<WalletRecords> kGetMemberCardWalletRecordList{
    {M::get, "/netty/merchant-card-change-detail/page/{}/size/10", "会员卡变动记录列表", K::signIn, D::object, Report::plainToast},
    &ApiConvert::pageList<MemberWalletRecordEntity>};

const ApiRow<QString> kAddMember{
    {M::post, "/netty/merchant/user/add-by-telephone", "添加会员", K::signIn, D::text, Report::infoToastTextLogged},
    &ApiConvert::text};
} // namespace

QCoro::Task<std::optional<MemberInfoEntity>> member_api::searchMemberByTelephone(QString telephone)
{
    return ApiCall::run(kByTelephone, {.params = {telephone}});
}

QCoro::Task<std::optional<MemberInfoEntity>> member_api::searchMemberById(QString memberId)
{
    return ApiCall::run(kById, {.params = {memberId}});
}

QCoro::Task<std::optional<MemberInfoEntity>> member_api::searchMemberByCardNumber(QString cardNumber)
{
    return ApiCall::run(kByCardNumber, {.params = {cardNumber}});
}

QCoro::Task<std::vector<MemberInfoEntity>> member_api::getMemberList(int page, int size, Json query)
{
    // The parameters fill the {} marks from left to right: page 2 and size 30 give
    // "/page/2/size/30".
    return ApiCall::run(kGetMemberList, {.params = {QString::number(page), QString::number(size)}, .query = std::move(query)});
}

QCoro::Task<std::optional<MemberBalanceEntity>> member_api::findMemberBalanceAndScore(QString memberId, MemberBalanceEntity balance)
{
    return ApiCall::run(kGetMemberBalanceAndScore, {.params = {memberId}, .query = balance.toJson()});
}

QCoro::Task<MemberBalanceEntity> member_api::getMemberBalanceAndScore(QString memberId, MemberBalanceEntity balance)
{
    // A coroutine, unlike its neighbours, because the result is changed after the reply has come:
    // an empty optional becomes a default record. The request itself is left to
    // findMemberBalanceAndScore, so both variants send the same query.
    auto find = findMemberBalanceAndScore(std::move(memberId), std::move(balance));
    const std::optional<MemberBalanceEntity> found = co_await std::move(find);
    co_return found.value_or(MemberBalanceEntity());
}

QCoro::Task<double> member_api::getMemberBalanceById(QString memberId)
{
    return ApiCall::run(kGetMemberBalanceById, {.params = {memberId}});
}

QCoro::Task<std::optional<double>> member_api::findMemberBalanceById(QString memberId)
{
    return ApiCall::run(kFindMemberBalanceById, {.params = {memberId}});
}

QCoro::Task<std::vector<MemberWalletRecordEntity>> member_api::getMemberWalletRecordList(int page, Json query)
{
    return ApiCall::run(kGetMemberWalletRecordList, {.params = {QString::number(page)}, .query = std::move(query)});
}

// Card history has its own path but the same record type as the wallet history, so one piece of
// code can show both.
QCoro::Task<std::vector<MemberWalletRecordEntity>> member_api::getMemberCardWalletRecordList(int page, Json query)
{
    return ApiCall::run(kGetMemberCardWalletRecordList, {.params = {QString::number(page)}, .query = std::move(query)});
}

QCoro::Task<QString> member_api::addMember(Json form) { return ApiCall::run(kAddMember, {.body = std::move(form)}); }
