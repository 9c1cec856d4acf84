/*
 * Serves the shop record, the terminal name, the deposits left by customers and the table
 * reservations. Constant rows hold the requests and ApiCall::run carries them out. Deposits and
 * reservations follow the same course: one call creates the entry, and later calls that take only
 * its id move it to its next state. A reservation's id comes from the backend, a deposit's from
 * the caller.
 */
#include "api/store_api.h"
#include "api/api_call.h"

namespace {
using M = MethodType;
using D = DataKind;
using K = TokenKind;
using Deposits = std::vector<DepositInfoEntity>;

const ApiRow<std::optional<ShopInfoEntity>> kInfo{
    {M::get, "/netty/cashier/login/get-shop-by-token", "商家信息", K::signIn, D::object, Report::errorToast},
    &ApiConvert::entity<ShopInfoEntity>};
// The reply is a number that the converter turns into the bool, so a call can reach the backend
// and still give false. The other rows with D::number work the same way.
const ApiRow<bool> kBindTerminalName{
    {M::patch, "/netty/shop-device/update-name-by-macId/{}", "绑定设备名称", K::signIn, D::number, Report::errorToast},
    &ApiConvert::positive};

const ApiRow<Deposits> kGetDepositRecordList{
    {M::get, "/netty/user-stockpile-record/page/{}/size/20", "寄存记录列表", K::signIn, D::object, Report::errorToast},
    &ApiConvert::pageList<DepositInfoEntity>};
const ApiRow<bool> kCreateDepositInfo{
    {M::post, "/netty/user-stockpile-record/store-in/{}", "生成寄存", K::signIn, D::number, Report::errorToast},
    &ApiConvert::positive};
// The voucher code serves only for this lookup; store-out and abandon-out take the deposit's id.
// null is an accepted reply and means that no deposit is in effect for the code.
const ApiRow<std::optional<DepositInfoEntity>> kGetDepositInfoByCode{
    {M::get, "/netty/user-stockpile-record/get-effect-by/{}", "通过code取寄存详情", K::signIn, D::objectOrNull, Report::errorToast},
    &ApiConvert::entity<DepositInfoEntity>};
const ApiRow<bool> kVerifyDepositInfoById{
    {M::patch, "/netty/user-stockpile-record/store-out/{}", "核销寄存详情", K::signIn, D::number, Report::errorToast},
    &ApiConvert::positive};
const ApiRow<bool> kUpdateDepositAbandon{
    {M::patch, "/netty/user-stockpile-record/abandon-out/{}", "寄存状态变更为废弃", K::signIn, D::number, Report::errorToast},
    &ApiConvert::positive};

// textOrNull goes with optionalText: a null reply leaves the optional empty and is not a breach of
// the expected shape.
const ApiRow<std::optional<QString>> kAddTableSubscribe{
    {M::post, "/netty/cashier/table-subscribe/table/{}", "新增房台预订", K::signIn, D::textOrNull, Report::errorToast},
    &ApiConvert::optionalText};
const ApiRow<bool> kTableSubscribeOpen{
    {M::patch, "/netty/cashier/table-subscribe/effect/{}", "房台预订单开台", K::signIn, D::number, Report::errorToast},
    &ApiConvert::positive};
const ApiRow<bool> kCancelTableSubscribe{
    {M::patch, "/netty/cashier/table-subscribe/cancel/{}", "取消房台预订", K::signIn, D::number, Report::errorToast},
    &ApiConvert::positive};
} // namespace

QCoro::Task<std::optional<ShopInfoEntity>> store_api::info() { return ApiCall::run(kInfo, {}); }

QCoro::Task<bool> store_api::bindTerminalName(QString macId, QString name)
{
    // toStdString gives UTF-8, the encoding Json expects of its texts, so a Chinese terminal name
    // survives. The terminal is chosen by the path, and the body carries only the new name.
    return ApiCall::run(kBindTerminalName, {.params = {macId}, .body = Json{{"name", name.toStdString()}}});
}

QCoro::Task<std::vector<DepositInfoEntity>> store_api::getDepositRecordList(int page, Json query)
{
    return ApiCall::run(kGetDepositRecordList, {.params = {QString::number(page)}, .query = std::move(query)});
}

QCoro::Task<bool> store_api::createDepositInfo(DepositInfoEntity deposit)
{
    // Path and body take the id from the same entity, so they cannot disagree: id "D7" posts to
    // ".../store-in/D7". Set it before the call, since a missing id becomes an empty text.
    const QString id = deposit.id.value_or(QString());
    return ApiCall::run(kCreateDepositInfo, {.params = {id}, .body = deposit.toJson()});
}

QCoro::Task<std::optional<DepositInfoEntity>> store_api::getDepositInfoByCode(QString code)
{
    return ApiCall::run(kGetDepositInfoByCode, {.params = {code}});
}

QCoro::Task<bool> store_api::verifyDepositInfoById(QString depositId)
{
    return ApiCall::run(kVerifyDepositInfoById, {.params = {depositId}});
}

QCoro::Task<bool> store_api::updateDepositAbandon(QString depositId)
{
    // Takes the same id as verifyDepositInfoById but another path, which marks the deposit as
    // discarded instead of handed back.
    return ApiCall::run(kUpdateDepositAbandon, {.params = {depositId}});
}

QCoro::Task<std::optional<QString>> store_api::addTableSubscribe(TableSubscribeEntity reservation)
{
    // Names the table in the path. The text that comes back identifies the reservation and is what
    // tableSubscribeOpen and cancelTableSubscribe expect, not this table id.
    const QString tableId = reservation.tableId.value_or(QString());
    return ApiCall::run(kAddTableSubscribe, {.params = {tableId}, .body = reservation.toJson()});
}

QCoro::Task<bool> store_api::tableSubscribeOpen(QString reservationId)
{
    return ApiCall::run(kTableSubscribeOpen, {.params = {reservationId}});
}

QCoro::Task<bool> store_api::cancelTableSubscribe(QString reservationId)
{
    return ApiCall::run(kCancelTableSubscribe, {.params = {reservationId}});
}
